/*
 * Holds qpbatch's command table and the helpers that the commands share: option scanning over the
 * raw argument list, a one-line progress display on stderr and a Ctrl+C flag. showProgress records
 * that a progress line is on screen, and endProgress erases it. printError and printLine call
 * endProgress first, so their text never lands on the end of a progress line.
 */
#include "BatchCommands.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace qpbatch {
namespace {

constexpr BatchCommand kBatchCommands[] = {
    {"import",
     "--file ADDRESS.DBF (--csv IN.csv [--map FIELD=COLUMN ...] [--names|--no-names] | --dbf IN.DBF | --vcard IN.vcf)",
     importCommand},
    {"export", "--file ADDRESS.DBF (--csv OUT.csv [--utf8] | --dbf OUT.DBF) [--filter FILE.FLT | --query EXPR] [--overwrite]",
     exportCommand},
    {"zipcount", "--file ADDRESS.DBF (--pdf OUT.pdf | --printer NAME)", zipCountCommand},
    {"letters",
     "--file ADDRESS.DBF (--letter \"DESCRIPTION\" | --rtf FILE.rtf) [--filter FILE.FLT | --query EXPR]\n"
     "                  [--order \"SORT ORDER\"] [--copies N] (--pdf OUT.pdf | --pdf-each DIR [--name-field FIELD] | --printer NAME)",
     lettersCommand},
    {"labels",
     "--file ADDRESS.DBF (--label \"DESCRIPTION\" | --template \"CATALOGUE SHEET\" --layout FILE.L) "
     "[--filter FILE.FLT | --query EXPR] [--tagged] [--order TAG | --zip-order] [--presort] "
     "[--start-position N] [--copies N] (--pdf OUT.pdf | --printer NAME)",
     labelsCommand},
};

// Set only by onInterrupt; commands learn of Ctrl+C by polling interrupted() after catchInterrupt
// has installed the handler.
volatile std::sig_atomic_t interruptedFlag = 0;
bool progressShown = false;

extern "C" void onInterrupt(int)
{
    interruptedFlag = 1;
}

}  // namespace

std::span<const BatchCommand> batchCommands()
{
    return kBatchCommands;
}

std::optional<QString> Arguments::value(const QString& option) const
{
    std::optional<QString> found;
    // Every position is tested, values included, and later matches overwrite earlier ones. An
    // option given as the last argument has no value and is ignored.
    for (qsizetype i = 0; i + 1 < arguments_.size(); ++i)
        if (arguments_.at(i) == option)
            found = arguments_.at(i + 1);
    return found;
}

QStringList Arguments::values(const QString& option) const
{
    QStringList found;
    for (qsizetype i = 0; i + 1 < arguments_.size(); ++i)
        if (arguments_.at(i) == option)
            found.append(arguments_.at(++i));
    return found;
}

std::optional<QString> Arguments::unknown(const QStringList& valueOptions, const QStringList& flags) const
{
    for (qsizetype i = 0; i < arguments_.size(); ++i) {
        const QString& argument = arguments_.at(i);
        // A value option at the very end has no value to skip, so it is reported unless it is also
        // a flag. With --file as a value option, ["--file", "a.dbf", "--x"] returns "--x".
        if (valueOptions.contains(argument) && i + 1 < arguments_.size())
            ++i;
        else if (!flags.contains(argument))
            return argument;
    }
    return std::nullopt;
}

void showProgress(const QString& stage, int percent)
{
    // When stderr is not a terminal nothing is written, so redirected logs get no carriage-return
    // lines.
    if (!isatty(fileno(stderr)))
        return;
    std::fprintf(stderr, "\r%s %3d%%", stage.toLocal8Bit().constData(), percent);
    std::fflush(stderr);
    progressShown = true;
}

void endProgress()
{
    if (progressShown)
        std::fputs("\r\033[K", stderr);
    progressShown = false;
}

void catchInterrupt()
{
    std::signal(SIGINT, onInterrupt);
}

bool interrupted()
{
    return interruptedFlag != 0;
}

void printError(const QString& text)
{
    endProgress();
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    std::fprintf(stderr, "qpbatch: %s\n", line.toLocal8Bit().constData());
}

void printLine(const QString& text)
{
    endProgress();
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData());
    // Flushed so that results appear in order with the messages written to stderr.
    std::fflush(stdout);
}

}  // namespace qpbatch
