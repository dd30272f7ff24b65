// The layout tool on real files: rewrite, render to PNG at a zoom and to a
// PDF page with a record's values.
#include "LayoutTestSupport.h"

#include "layout/Kpdlabel.h"
#include "layout/Kplabel.h"
#include "layout/PostalBarcodes.h"
#include "xbase/Table.h"

#include <QImage>
#include <QTemporaryDir>

using namespace layout;
using namespace layouttest;

namespace {

// Each test gets its own temporary folder; path() names a file inside it.
class Qplayout : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

TEST_F(Qplayout, RewriteKeepsEveryByte)
{
    // rewrite reads each fixture and writes it back, and the result must match the file byte for
    // byte, the .R file included.
    for (const char* name : {"example.L", "fresh.L", "pictures.L", "empty.R"}) {
        const QString out = path(QStringLiteral("out-") + QString::fromLatin1(name));
        const ProcessResult result = run(qplayout(), {QStringLiteral("rewrite"), fixture(QString::fromLatin1(name)), out});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(readBytes(out), readBytes(fixture(QString::fromLatin1(name))));
    }
    // A class no one registered: nothing is written.
    const QString unknown = path(QStringLiteral("unknown.L"));
    // Both class names are 12 characters, so the rest of the stream keeps its offsets and only the
    // class lookup fails.
    writeBytes(unknown, readBytes(fixture(QStringLiteral("fresh.L"))).replace("TKFIMBarCode", "TKXYZBarCode"));
    const ProcessResult damaged = run(qplayout(), {QStringLiteral("rewrite"), unknown, path(QStringLiteral("out.L"))});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_TRUE(damaged.err.contains(QStringLiteral("Class TKXYZBarCode not found"))) << damaged.err.toStdString();
    // A failed rewrite leaves no output file behind.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("out.L"))));
}

TEST_F(Qplayout, RendersTheScreenPaintAtAZoom)
{
    // example.L: a text at 10, 5 of 142 x 22 -> at 150 %: 15, 8 (7.5), 213 x 33.
    const QString png = path(QStringLiteral("example.png"));
    const ProcessResult result = run(qplayout(), {QStringLiteral("render"), fixture(QStringLiteral("example.L")),
                                                  QStringLiteral("--png"), png, QStringLiteral("--zoom"),
                                                  QStringLiteral("150")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    // The image ends one pixel past the text's right edge: 15 + 213 + 1 = 229.
    EXPECT_EQ(image.width(), 15 + 213 + 1);
    // Counts the pixels that are not white; more than 50 shows the text was drawn.
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(ink, 50);
    // (2, 2) lies above and left of the text at 15, 8, so it stays background white.
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255));
}

TEST_F(Qplayout, RendersThePrintPathWithARecord)
{
    const std::string table = QFile::encodeName(path(QStringLiteral("ADDR.DBF"))).toStdString();
    // One character field, LNAME, 20 wide.
    xbase::Table::create(table, {{"LNAME", 'C', 20, 0}});
    {
        auto file = xbase::Table::open(table);
        for (const char* name : {"Public", "Quixote"}) {
            // Each record is appended, filled and posted, so "Public" becomes record 1 and
            // "Quixote" record 2.
            file->append();
            file->setString(0, name);
            file->post();
        }
    }
    // A data field bound to LNAME and a plain text "Dear" are written together as the layout file.
    TKPDLabel field;
    field.setName(QStringLiteral("Special1"));
    field.setDataFieldDescript(QStringLiteral("LNAME"));
    field.setBounds(96, 96, 200, 20);
    TKPLabel text;
    text.setName(QStringLiteral("Special2"));
    text.setCaption(QStringLiteral("Dear"));
    const QString layoutFile = path(QStringLiteral("BIN00001.L"));
    writeBytes(layoutFile, layoutBytes({&field, &text}));

    const QString pdf = path(QStringLiteral("label.pdf"));
    // Record numbers count from 1, so 2 is "Quixote"; the PDF must hold it and the text, but not
    // record 1.
    const ProcessResult result = run(qplayout(), {QStringLiteral("render"), layoutFile, QStringLiteral("--dbf"),
                                                  QString::fromStdString(table), QStringLiteral("--record"),
                                                  QStringLiteral("2"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QString text2 = pdfText(pdf);
    EXPECT_TRUE(text2.contains(QStringLiteral("Quixote"))) << text2.toStdString();
    EXPECT_TRUE(text2.contains(QStringLiteral("Dear")));
    EXPECT_FALSE(text2.contains(QStringLiteral("Public")));

    // Only two records exist, so record 9 fails with exit 1 and the error names the number.
    const ProcessResult missing = run(qplayout(), {QStringLiteral("render"), layoutFile, QStringLiteral("--dbf"),
                                                   QString::fromStdString(table), QStringLiteral("--record"),
                                                   QStringLiteral("9"), QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("no record 9")));
}

TEST_F(Qplayout, UsageErrorsExitTwo)
{
    // Usage errors, exit 2: no arguments, dump without a file, render without an output, and an
    // unknown command.
    for (const QStringList& arguments : {QStringList{}, QStringList{QStringLiteral("dump")},
                                         QStringList{QStringLiteral("render"), fixture(QStringLiteral("example.L"))},
                                         QStringList{QStringLiteral("frobnicate"), QStringLiteral("x")}})
        EXPECT_EQ(run(qplayout(), arguments).exitCode, 2) << arguments.join(QLatin1Char(' ')).toStdString();
    // A well-formed command on a missing file is a run error, exit 1, not a usage error.
    EXPECT_EQ(run(qplayout(), {QStringLiteral("dump"), path(QStringLiteral("missing.L"))}).exitCode, 1);
}

// `barcode` prints a code's bars as one line, or exits 1 with the reason.
TEST_F(Qplayout, BarcodeLines)
{
    const struct {
        const char* arguments;
        int exitCode;
        const char* out;  // the line printed, or a part of the error
    } cases[] = {
        {"postnet 12345 --form 5", 0, "|...||..|.|..||..|..|.|.|..|.|.|"},
        {"postnet 12345", 0, "|...||..|.|..||..|..|.|.|..|.|.|"},  // no ZIP+4: the 5-digit form
        {"postnet 12345-6789 --form 9", 0,
         "|...||..|.|..||..|..|.|.|..||..|...||..|.|.|...|.|.|"},
        {"postnet 1234", 1, "\"1234\" makes no POSTNET code"},
        {"postnet K1A0B1", 1, "makes no POSTNET code"},
        {"postnet 12345 --form 7", 2, ""},
        {"fim A", 0, "|.|.....|.....|.|"},
        {"fim c", 0, "|.|...|...|...|.|"},
        {"fim D", 1, "there is no FIM D"},
        {"imb 01234567094987654321 01234567891", 0,
         "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA"},
        {"imb 0123456709498765432", 1, "The tracking code must be 20 digits."},
        {"imb 01234567094987654321 1234", 1, "The routing code must be 0, 5, 9 or 11 digits."},
        {"imb", 2, ""},
    };
    // Arguments are split on single spaces; on success stdout must be exactly the bars and a
    // newline, on failure stderr must contain the text, which for exit 2 is empty and so always
    // matches.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProcessResult result = run(qplayout(), QStringList{QStringLiteral("barcode")}
                                                         + QString::fromLatin1(c.arguments).split(QLatin1Char(' ')));
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
        if (c.exitCode == 0)
            EXPECT_EQ(result.out, QString::fromLatin1(c.out) + QLatin1Char('\n'));
        else
            EXPECT_TRUE(result.err.contains(QString::fromLatin1(c.out))) << result.err.toStdString();
    }
    // The delivery point comes from the street, as the object takes it.
    const ProcessResult delivery =
        run(qplayout(), {QStringLiteral("barcode"), QStringLiteral("postnet"), QStringLiteral("12345-6789"),
                         QStringLiteral("123 Main St")});
    // The expected digits are the ZIP+4 digits followed by 23, the last two digits of the street
    // number 123.
    EXPECT_EQ(delivery.out.trimmed().toLatin1(), postnetBars("12345678923"));
}

}  // namespace
