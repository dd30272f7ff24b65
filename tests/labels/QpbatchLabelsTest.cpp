// qpbatch labels on a small address file and a stored label: the PDF it
// writes, read back with the poppler tools, and its failures, which leave
// no PDF behind.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "LabelTestSupport.h"
#include "data/AddressFile.h"
#include "data/NewFieldLengths.h"
#include "xbase/Table.h"

namespace {

struct Outcome {
    int exitCode = -1;
    QString output;
};

QString popplerOutput(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30'000) || process.exitCode() != 0)
        return QStringLiteral("(%1 failed)").arg(tool);
    return QString::fromUtf8(process.readAllStandardOutput());
}

class QpbatchLabels : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Ending the home path with a slash lets every later file name be appended directly, as in
        // ADDR.DBF and labels.pdf.
        home_ = dir_.path() + QStringLiteral("/");
        // The variable is set in this process before ensureSysdata runs and is removed again in
        // TearDown. The child process gets home_ separately, through the environment built in
        // qpbatch.
        qputenv("QUILLPOST_HOME", home_.toUtf8());
        ASSERT_TRUE(data::ensureSysdata(QStringLiteral(QP_SYSDATA_DIR)));
        addresses_ = home_ + QStringLiteral("ADDR.DBF");
        ASSERT_TRUE(data::CreateAddressFile(addresses_, data::NewFieldLengths()).ok());
        auto file = xbase::Table::open(QFile::encodeName(addresses_).toStdString());
        // The records are deliberately out of alphabetical order, so record order, LNAME order and
        // ZIP order each give a different sequence. Two records share 60601, and Clark carries a
        // ZIP+4.
        const std::pair<const char*, const char*> people[] = {
            {"Zimmer", "60601"}, {"Adams", "12345"}, {"Brown", "60601"}, {"Clark", "12345-6789"}};
        // Each record goes through append, setString by field index, then post. Fields that are
        // not set keep whatever the new file gives them.
        for (const auto& [name, zip] : people) {
            file->append();
            file->setString(file->fieldIndex("LNAME"), name);
            file->setString(file->fieldIndex("ZIP"), zip);
            file->post();
        }
    }
    void TearDown() override { qunsetenv("QUILLPOST_HOME"); }

    // The arguments are taken by value because "labels" is prepended to them. Output is merged, so
    // failure messages from either stream can be searched.
    Outcome qpbatch(QStringList arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Removing these two variables keeps the child from inheriting the test run's display. The
        // batch tool has to work without one.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.insert(QStringLiteral("QUILLPOST_HOME"), home_);
        process.setProcessEnvironment(environment);
        arguments.prepend(QStringLiteral("labels"));
        process.start(QStringLiteral(QP_QPBATCH), arguments);
        // On a 60-second timeout the result is the default Outcome, with exit code -1 and empty
        // output. A crash also reports -1, through the exit status check.
        if (!process.waitForFinished(60'000))
            return {};
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAll())};
    }

    // The words of the labels, row by row of the sheet.
    static QStringList words(const QString& pdf)
    {
        // With -layout, the sheet's columns keep their positions, and "-" sends the text to
        // standard output. Splitting on whitespace then leaves the words row by row, left to
        // right. A failed tool yields its "(pdftotext failed)" marker as words, so the comparison
        // fails visibly.
        return popplerOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    }
    static int pages(const QString& pdf)
    {
        // Reads the count from pdfinfo's "Pages:" line. The result is -1 when the tool fails and
        // its marker text has no such line.
        const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(popplerOutput("pdfinfo", {pdf}));
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }

    QTemporaryDir dir_;
    QString home_;
    QString addresses_;
};

}  // namespace

TEST_F(QpbatchLabels, PrintsTheStoredLabelOfEachRecordToAPdf)
{
    // The stored label is asked for as "names" below, while the failure cases ask for "Names", so
    // the lookup ignores letter case.
    labeltest::storeNamesLabel();
    const QString pdf = home_ + QStringLiteral("labels.pdf");
    struct Case {
        const char* what;
        QStringList options;
        QStringList expected;
        int pages;
    } cases[] = {
        {"record order", {}, {"Zimmer", "Adams", "Brown", "Clark"}, 1},
        {"by an order, two labels a record, from position 30: the rest on page 2",
         {"--order", "LNAME", "--copies", "2", "--start-position", "30"},
         {"Adams", "Adams", "Brown", "Brown", "Clark", "Clark", "Zimmer", "Zimmer"}, 2},
        {"a query in ZIP order", {"--query", "ZIP = \"6\"", "--zip-order"}, {"Zimmer", "Brown"}, 1},
        // Each row: the separator in column 0 (its text a third of the way
        // down, so on a line below the names), then the group's records.
        {"a catalogue sheet with the same layout", {"--template", "Avery 5160 - Address Labels", "--layout",
                                                    labeltest::sysdata() + "BIN00001.L"},
         {"Zimmer", "Adams", "Brown", "Clark"}, 1},
        {"presorted: a separator before each group",
         {"--presort"},
         {"Adams", "Clark", "**", "ADC", "ALBANY", "NY", "120", "Zimmer", "Brown", "**", "ADC", "CHICAGO", "IL", "606"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList arguments = {"--file", addresses_, "--pdf", pdf};
        // Template cases bring their own sheet through --template and --layout, so --label is
        // added only to the others.
        if (!c.options.contains("--template"))
            arguments += {"--label", "names"};  // any letter case
        arguments += c.options;
        const Outcome outcome = qpbatch(arguments);
        // This is ASSERT rather than EXPECT because the checks that follow read the PDF, which is
        // meaningless without a zero exit.
        ASSERT_EQ(outcome.exitCode, 0) << outcome.output.toStdString();
        EXPECT_TRUE(outcome.output.contains("printed to " + pdf)) << outcome.output.toStdString();
        EXPECT_EQ(words(pdf), c.expected);
        EXPECT_EQ(pages(pdf), c.pages);
        // Printing goes through a ".part" file, and no such file may remain once the run succeeds.
        EXPECT_FALSE(QFile::exists(pdf + ".part"));
    }
}

TEST_F(QpbatchLabels, FailsClearlyAndLeavesNoPdf)
{
    labeltest::storeNamesLabel();
    // This label points at BIN00002.L, which the "its layout file gone" case expects to be
    // reported as removed from the sysdata.
    labeltest::addLabelRow(labeltest::labelNamed(QStringLiteral("Lost"), QStringLiteral("BIN00002.L")));
    // BAD.L holds plain text, which the "a damaged layout" case expects the tool to refuse as
    // unprintable.
    labeltest::writeFile(home_ + QStringLiteral("BAD.L"), "not a layout");
    const QString pdf = home_ + QStringLiteral("labels.pdf");
    const struct {
        const char* what;
        QStringList arguments;
        int exitCode;
        const char* message;
    } cases[] = {
        {"no such label", {"--file", addresses_, "--label", "Nope", "--pdf", pdf}, 1, "There is no label \"Nope\""},
        {"its layout file gone", {"--file", addresses_, "--label", "Lost", "--pdf", pdf}, 1, "removed from the sysdata"},
        {"a damaged layout", {"--file", addresses_, "--template", "Avery 5160 - Address Labels", "--layout", home_ + "BAD.L", "--pdf", pdf}, 1, "cannot be printed"},
        {"no such address file", {"--file", home_ + "NONE.DBF", "--label", "Names", "--pdf", pdf}, 1, "Unable to open"},
        {"no records", {"--file", addresses_, "--label", "Names", "--query", "LNAME = \"Q\"", "--pdf", pdf}, 1, "no records"},
        {"copies out of range", {"--file", addresses_, "--label", "Names", "--copies", "100", "--pdf", pdf}, 1, "1 to 99"},
        {"both kinds of sheet", {"--file", addresses_, "--label", "Names", "--template", "x", "--layout", "y", "--pdf", pdf}, 2, "give --file"},
        {"an unknown option", {"--file", addresses_, "--label", "Names", "--pdf", pdf, "--colour"}, 2, "unknown argument"},
    };
    // Exit code 1 marks a failure while running. Exit code 2 marks bad command-line arguments,
    // such as both kinds of sheet or an unknown option. Every case runs in a fresh temporary home,
    // so no PDF from the other test can be present.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = qpbatch(c.arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.output.toStdString();
        EXPECT_TRUE(outcome.output.contains(QLatin1String(c.message))) << outcome.output.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
        EXPECT_FALSE(QFile::exists(pdf + ".part"));
    }
}
