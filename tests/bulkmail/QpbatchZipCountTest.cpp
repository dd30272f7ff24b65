// qpbatch zipcount on a small address file: the PDF it writes, read back
// with the poppler tools, and its failures, which leave no PDF behind.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "BulkMailTestSupport.h"

namespace {

struct Outcome {
    int exitCode = -1;
    QString output;  // stdout and stderr
};

Outcome qpbatch(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));  // it must need no display of its own accord
    // DISPLAY is removed too, so the tool has no display given to it by the environment.
    environment.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QP_QPBATCH), arguments);
    // A run that outlasts 60 seconds returns the default Outcome, exit code -1. A crash also gives
    // -1 below.
    if (!process.waitForFinished(60'000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAll())};
}

QString popplerOutput(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // A tool that will not run or exits nonzero yields a marker text that no check expects, so the
    // check fails and shows it.
    if (!process.waitForFinished(30'000) || process.exitCode() != 0)
        return QStringLiteral("(%1 failed)").arg(tool);
    return QString::fromUtf8(process.readAllStandardOutput());
}

class QpbatchZipCount : public ZipFileTest {};

}  // namespace

TEST_F(QpbatchZipCount, PrintsTheReportToAPdfFile)
{
    // The four deleted 99999 records must not count. The four codes counted are 12345, 60601, K1A
    // 0 and BLANK.
    makeFile({{"60601", 1234}, {"12345-6789", 2}, {"K1A 0B1", 1}, {"", 3}}, {{"99999", 4}});
    // Closed before the separate process opens the same file.
    table_.reset();
    const QString pdf = filePath(QStringLiteral("counts.pdf"));
    const Outcome outcome = qpbatch({"zipcount", "--file", path_, "--pdf", pdf});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.output.toStdString();
    // Its one line, and nothing else (no notes of Qt's).
    EXPECT_EQ(outcome.output, "Counted 4 zip code(s); 1 page(s) printed to " + pdf + "\n");

    const QString info = popplerOutput(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")).match(info).hasMatch()) << info.toStdString();
    // 612 by 792 points is US Letter.
    EXPECT_TRUE(info.contains(QStringLiteral("612 x 792 pts"))) << info.toStdString();
    // The rows as pdftotext lays them out: code, then count.
    QStringList rows;
    // -layout keeps the columns, and simplified collapses each run of blanks. Each row reads as
    // code, one blank and count, with 1234 shown as "1,234".
    for (const QString& line : popplerOutput(QStringLiteral("pdftotext"), {"-layout", pdf, "-"}).split('\n'))
        if (!line.trimmed().isEmpty())
            rows.append(line.simplified());
    EXPECT_EQ(rows, (QStringList{"Zip Code Count Report", "12345 2", "60601 1,234", "K1A 0 1", "BLANK 3", "Page 1"}));
}

TEST_F(QpbatchZipCount, FailsClearlyAndLeavesNoPdf)
{
    makeFile({{"12345", 1}});
    table_.reset();
    const QString pdf = filePath(QStringLiteral("counts.pdf"));
    const struct {
        const char* name;
        QStringList arguments;
        int exitCode;
        const char* message;
    } cases[] = {
        {"no such address file", {"zipcount", "--file", filePath("NOFILE.DBF"), "--pdf", pdf}, 1, "Unable to open"},
        {"not an address file", {"zipcount", "--file", pdf + ".txt", "--pdf", pdf}, 1, "Unable to open"},
        {"no such printer", {"zipcount", "--file", path_, "--printer", "No Such Printer"}, 1, "There is no printer"},
        {"neither PDF nor printer", {"zipcount", "--file", path_}, 2, "one of --pdf and --printer"},
        {"an unknown option", {"zipcount", "--file", path_, "--pdf", pdf, "--copies", "2"}, 2, "unknown argument"},
        {"a PDF in a folder that is not there", {"zipcount", "--file", path_, "--pdf", filePath("none/counts.pdf")}, 1,
         "Print Failed!"},
    };
    // The file the "not an address file" case opens. Its name is the PDF path plus ".txt", so it
    // never counts as the PDF.
    QFile text(pdf + ".txt");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a DBF file at all");
    text.close();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = qpbatch(c.arguments);
        // Argument errors exit with 2 and the other failures with 1.
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.output.toStdString();
        EXPECT_TRUE(outcome.output.contains(QLatin1String(c.message))) << outcome.output.toStdString();
        // Checked after every case: no failure, argument errors included, may leave either PDF
        // behind.
        EXPECT_FALSE(QFile::exists(pdf));
        EXPECT_FALSE(QFile::exists(filePath("none/counts.pdf")));
    }
}
