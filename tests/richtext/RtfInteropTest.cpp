// Our RTF as LibreOffice Writer reads it: the text and its formatting come
// through. Skipped where LibreOffice is not installed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/Rtf.h"

TEST(RtfInterop, LibreOfficeReadsOurTextAndFormats)
{
    // LibreOffice is looked up by its soffice executable on the search path.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    platform::RichTextDocument document;
    ASSERT_EQ(platform::readRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\\f0\\fs24 "
                                "Dear {\\b Bold} {\\i Italic} {\\ul Under} {\\cf1 Red} caf\\'e9 \\u8364?\\par"
                                "\\trowd\\cellx2880\\cellx5760\\pard\\intbl Cell1\\cell Cell2\\cell\\row"
                                "\\pard\\qc Centered\\par}",
                                document),
              std::nullopt);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("ours.rtf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(platform::writeRtf(document));
    file.close();

    QProcess process;
    // UserInstallation gives LibreOffice its own profile inside the temporary folder; --headless
    // with --convert-to html writes ours.html into the outdir.
    process.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + folder.filePath(QStringLiteral("profile")),
                            QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("html"),
                            QStringLiteral("--outdir"), folder.path(), file.fileName()});
    // 180000 ms allows three minutes for LibreOffice to start and convert.
    ASSERT_TRUE(process.waitForFinished(180000));
    QFile html(folder.filePath(QStringLiteral("ours.html")));
    // If no HTML appeared, LibreOffice's error output is shown with the failure.
    ASSERT_TRUE(html.open(QIODevice::ReadOnly)) << process.readAllStandardError().toStdString();
    const QString text = QString::fromUtf8(html.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("<b>Bold</b>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<i>Italic</i>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<u>Under</u>")));
    EXPECT_TRUE(text.contains(QStringLiteral("#ff0000"), Qt::CaseInsensitive));
    // The accented letter and the euro sign may come out either as characters or as named
    // entities.
    EXPECT_TRUE(text.contains(QStringLiteral("caf\u00e9 \u20ac")) || text.contains(QStringLiteral("caf&eacute; &euro;")));
    EXPECT_TRUE(text.contains(QStringLiteral("<table"), Qt::CaseInsensitive));
    EXPECT_TRUE(text.contains(QStringLiteral("Cell2")));
    // \qc should reach the HTML as centre alignment.
    EXPECT_TRUE(text.contains(QStringLiteral("center"), Qt::CaseInsensitive));
}
