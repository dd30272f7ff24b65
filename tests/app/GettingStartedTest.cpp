// The getting-started window: its page with the exact texts and links, the
// help topics the links open, and the "do not show" setting it keeps.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include "AppTestSupport.h"
#include "app/GettingStartedPage.h"
#include "app/TGettingStarted.h"
#include "data/Preferences.h"
#include "platform/TempProgramDir.h"
#include "platform/system/IniFile.h"
#include "platform/system/SettingsFile.h"

using app::GettingStartedPage;
using app::TGettingStarted;

namespace {

// Every test closes any help window it opened, so helpSource() in later tests is not stale.
class GettingStartedTest : public ::testing::Test {
protected:
    void TearDown() override { closeHelp(); }
    // This reads Misc/GettingStarted from the settings file. The default "<missing>" tells an
    // absent key apart from a stored "0".
    QString stored() const
    {
        return platform::IniFile(platform::SettingsFile())
            .readString(QStringLiteral("Misc"), QStringLiteral("GettingStarted"), QStringLiteral("<missing>"));
    }
    static QCheckBox* dontShow(const QWidget& window)
    {
        return window.findChild<QCheckBox*>(QStringLiteral("DontShowCheckBox"));
    }
    TempProgramDir home_;
};

TEST_F(GettingStartedTest, ABorderlessWindowWithItsHeadingPageAndButtons)
{
    TGettingStarted window;
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("HeadingLabel"))->text(), "Getting Started");
    EXPECT_EQ(dontShow(window)->text(), "Do not show this screen at start up");
    EXPECT_EQ(window.findChild<QPushButton*>(QStringLiteral("OkButton"))->text(), "Ok");
    GettingStartedPage* page = window.findChild<GettingStartedPage*>(QStringLiteral("Page"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isReadOnly());
    // The page's document uses Arial 10 as its default font; the link and question formats are
    // layered over it.
    EXPECT_EQ(page->document()->defaultFont().family(), "Arial");
    EXPECT_EQ(page->document()->defaultFont().pointSize(), 10);
}

TEST_F(GettingStartedTest, ThePageReadsAsWritten)
{
    GettingStartedPage page;
    struct Line {
        const char* text;
        bool bullet;
    } lines[] = {
        {"\"What do I do now?\" is a common question when you first start a new program. we want to answer that "
         "question for you so you can start enjoying your new program right away!",
         false},
        {"How do I create a new database?", true},
        {"How do I import records from another program that are in dBase or ASCII comma-delimited format?", true},
        {"How do I add a new record?", true},
        {"How do I change an existing record?", true},
        {"How do I delete an existing record?", true},
        {"Other Frequently Asked Questions", true},
        {"Every screen has two Help options. Click on the Help to display the main Help topic for that screen. Or, "
         "click on the black question mark. Your mouse cursor will turn into a question mark and you can click on "
         "any screen object you have a question about. You can always come back to this screen by clicking Help "
         "from the main menu, and then selecting Getting Started.",
         false},
    };
    // The blocks are walked in document order. ASSERT stops at a missing block, and the final
    // check after the loop rejects any extra block.
    QTextBlock block = page.document()->begin();
    for (const Line& line : lines) {
        SCOPED_TRACE(line.text);
        ASSERT_TRUE(block.isValid());
        EXPECT_EQ(block.text(), QString::fromLatin1(line.text));
        // Exactly the question lines belong to a text list, and each such list uses disc bullets.
        EXPECT_EQ(block.textList() != nullptr, line.bullet);
        if (block.textList()) {
            EXPECT_EQ(block.textList()->format().style(), QTextListFormat::ListDisc);
        }
        block = block.next();
    }
    EXPECT_FALSE(block.isValid());

    // The question is bold and underlined; the rest of the paragraph is not.
    const QTextBlock first = page.document()->begin();
    // The first fragment of the first block is the quoted question alone, so its format can be
    // told apart from the rest of the sentence.
    const QTextCharFormat question = first.begin().fragment().charFormat();
    EXPECT_EQ(first.begin().fragment().text(), "\"What do I do now?\"");
    EXPECT_EQ(question.fontWeight(), QFont::Bold);
    EXPECT_TRUE(question.fontUnderline());
    // Incrementing a copy of the block iterator yields the second fragment, the ordinary text
    // after the question.
    EXPECT_FALSE((++first.begin()).fragment().charFormat().fontUnderline());
}

TEST_F(GettingStartedTest, LinksAreGreenUnderlinedWords)
{
    GettingStartedPage page;
    // linkTexts() lists the anchors in the order in which they appear on the page.
    EXPECT_EQ(page.linkTexts(), (QStringList{"new", "dBase", "ASCII", "add", "change", "delete",
                                             "Frequently Asked Questions"}));
    for (QTextBlock block = page.document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isAnchor())
                continue;
            SCOPED_TRACE(it.fragment().text().toStdString());
            EXPECT_EQ(format.foreground().color(), QColor(0, 128, 0));
            EXPECT_TRUE(format.fontUnderline());
            // Each anchor's href is its visible text; clicking passes that text to linkContext()
            // to choose the topic.
            EXPECT_EQ(format.anchorHref(), it.fragment().text());
        }
    }
}

TEST_F(GettingStartedTest, EachLinkOpensItsHelpTopic)
{
    // "add" and "change" open the same topic, 1030.
    const std::pair<const char*, int> links[] = {
        {"new", 1037}, {"dBase", 1021}, {"ASCII", 1023}, {"add", 1030},
        {"change", 1030}, {"delete", 2099}, {"Frequently Asked Questions", 2098},
    };
    TGettingStarted window;
    window.show();
    // The window must be exposed so that the page is laid out and linkRect() returns real
    // on-screen geometry for the click.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    GettingStartedPage* page = window.page();
    for (const auto& [text, context] : links) {
        SCOPED_TRACE(text);
        // Help is closed before each click, so helpSource() reflects only that link.
        closeHelp();
        const QRect where = page->linkRect(QLatin1String(text));
        ASSERT_FALSE(where.isEmpty());
        // The click lands at the centre of the link's rectangle in viewport coordinates, as a
        // user's click would.
        QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, where.center());
        EXPECT_EQ(helpSource(), helpTopicUrl(context));
    }
}

TEST_F(GettingStartedTest, LinkTextsMapToContextsInAnyCase)
{
    // Matching ignores case. "find" and "Technical Support" map to topics even though they are not
    // page links. Unknown text, empty text, and a doubled space all give 0.
    const std::pair<const char*, int> cases[] = {
        {"NEW", 1037}, {"dbase", 1021}, {"Ascii", 1023}, {"ADD", 1030}, {"Change", 1030}, {"find", 1026},
        {"DELETE", 2099}, {"Technical Support", 1015}, {"frequently asked questions", 2098},
        {"news", 0}, {"", 0}, {"Frequently  Asked Questions", 0},
    };
    for (const auto& [text, context] : cases)
        EXPECT_EQ(TGettingStarted::linkContext(QLatin1String(text)), context) << text;
}

TEST_F(GettingStartedTest, TheCheckBoxKeepsTheSettingHoweverTheWindowCloses)
{
    {
        TGettingStarted window;
        EXPECT_FALSE(dontShow(window)->isChecked());
        // Constructing the window reads the setting but writes nothing; the key appears only when
        // the window closes.
        EXPECT_EQ(stored(), "<missing>");  // opening writes nothing
        dontShow(window)->setChecked(true);
        window.findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
    }
    EXPECT_EQ(stored(), "1");
    EXPECT_TRUE(data::readGettingStarted());
    {
        TGettingStarted window;
        window.show();
        // The window must be active so that the Escape key press is delivered to it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        EXPECT_TRUE(dontShow(window)->isChecked());
        dontShow(window)->setChecked(false);
        // Escape closes the window without Ok, yet the unchecked box is still saved as "0".
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_EQ(stored(), "0");
}

TEST_F(GettingStartedTest, ShowGettingStartedRunsTheWindowUntilOk)
{
    bool shown = false;
    whenModal<TGettingStarted>([&shown](TGettingStarted* window) {
        shown = true;
        // A real mouse click toggles the box from its initial unchecked state to checked, so "1"
        // is stored.
        QTest::mouseClick(dontShow(*window), Qt::LeftButton);
        window->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
    });
    // ShowGettingStarted() runs the window modally and returns only after the handler clicks Ok.
    app::ShowGettingStarted();
    EXPECT_TRUE(shown);
    EXPECT_EQ(stored(), "1");
}

}  // namespace
