// qpbatch: the program's work without a window.
//
//   qpbatch import --file ADDRESS.DBF (--csv IN.csv [--map FIELD=COLUMN ...] [--names|--no-names]
//                                      | --dbf IN.DBF | --vcard IN.vcf)
//   qpbatch export --file ADDRESS.DBF (--csv OUT.csv [--utf8] | --dbf OUT.DBF)
//                  [--filter FILE.FLT | --query EXPR] [--overwrite]
//   qpbatch zipcount --file ADDRESS.DBF (--pdf OUT.pdf | --printer NAME)
//   qpbatch letters --file ADDRESS.DBF (--letter "DESCRIPTION" | --rtf FILE.rtf)
//                   [--filter FILE.FLT | --query EXPR] [--order "SORT ORDER"] [--copies N]
//                   (--pdf OUT.pdf | --pdf-each DIR [--name-field FIELD] | --printer NAME)
//   qpbatch labels --file ADDRESS.DBF (--label "DESCRIPTION" | --template "CATALOGUE SHEET" --layout FILE.L)
//                  [--filter FILE.FLT | --query EXPR] [--tagged] [--order TAG | --zip-order] [--presort]
//                  [--start-position N] [--copies N] (--pdf OUT.pdf | --printer NAME)
//
// Exit status 0 on success, 1 when the work failed (the message on stderr),
// 2 on misuse, 3 when stopped with Ctrl+C (what was done stays).
//
// It opens no window and needs no display: fonts and pages are made on Qt's
// offscreen platform unless QT_QPA_PLATFORM says otherwise. Qt's own notes
// and warnings (a missing runtime folder, say) are not shown: stderr carries
// the command's progress and messages alone.
#include <QGuiApplication>

#include <cstdio>

#include "BatchCommands.h"

namespace {

void onQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        qpbatch::printError(message);
}

}  // namespace

int main(int argc, char* argv[])
{
    qInstallMessageHandler(onQtMessage);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    const QString name = arguments.isEmpty() ? QString() : arguments.takeFirst();
    for (const qpbatch::BatchCommand& command : qpbatch::batchCommands())
        if (name == QLatin1String(command.name))
            return command.run(arguments);
    std::fputs("usage:\n", stderr);
    for (const qpbatch::BatchCommand& command : qpbatch::batchCommands())
        std::fprintf(stderr, "  qpbatch %s %s\n", command.name, command.usage);
    return qpbatch::kMisuse;
}
