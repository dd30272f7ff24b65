/*
 * Drives platform::ShowHelpTopic and the one HelpWindow it creates or reuses, checking which page
 * its browser shows, the window title, going back, the contents and search pages, the page for an
 * unknown context number, topics installed in the program folder, and how the window relates to a
 * modal dialog and to quitting. Every test reaches the window through HelpWindow::instance(), so
 * the fixture deletes that instance and clears the main window after each test, and the next test
 * starts with no window.
 */
#include "platform/help/Help.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include "platform/help/HelpBrowser.h"
#include "platform/help/HelpTopics.h"
#include "platform/help/HelpWindow.h"
#include "platform/ui/FormPlacement.h"
#include "TempProgramDir.h"

using platform::HelpWindow;

namespace {

class HelpTest : public ::testing::Test {
protected:
    // Stops the test at once if the temporary program folder could not be made, since the
    // installed-topics test writes into it.
    void SetUp() override { ASSERT_TRUE(home_.isValid()); }
    void TearDown() override
    {
        // Resets the single instance so the next test's ShowHelpTopic builds a fresh window; a
        // test that already let the window go leaves a null pointer here, and deleting a null
        // pointer does nothing.
        delete HelpWindow::instance();
        platform::setMainWindow(nullptr);
    }
    // Both helpers dereference instance(), so they may only be called after a topic has been
    // shown.
    static QString helpText() { return HelpWindow::instance()->browser()->toPlainText(); }
    static QUrl Source() { return HelpWindow::instance()->browser()->source(); }

    TempProgramDir home_;
};

TEST_F(HelpTest, EveryContextOfTheWindowsHasATopic)
{
    const platform::HelpTopics topics;
    // Each listed context number must resolve to a file named after it, e.g. 1029 to a path ending
    // in 1029.html; SCOPED_TRACE names the number that failed.
    for (const int context : {1029, 1033, 1034, 1026, 1025, 1040, 1039, 1037, 2097, 1091, 1038, 1074}) {
        SCOPED_TRACE(context);
        const QString path = topics.path(context);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(QFileInfo(path).fileName(), QString::number(context) + QStringLiteral(".html"));
    }
    // A title beginning "Topic " is taken here as the sign that a page lacks a title of its own.
    for (const platform::HelpTopic& topic : topics.topics())
        EXPECT_FALSE(topic.title.startsWith(QStringLiteral("Topic "))) << topic.path.toStdString() << " has no title";
}

TEST_F(HelpTest, OpensTheTopicOfTheContextNumber)
{
    platform::ShowHelpTopic(1029);
    HelpWindow* window = HelpWindow::instance();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // Not modal, so the rest of the program stays usable while help is open.
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(QFileInfo(Source().toLocalFile()).fileName(), QStringLiteral("1029.html"));
    // The window title joins the product prefix and the shown topic's title.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillpost Help - The address book window"));
    EXPECT_TRUE(helpText().contains(QStringLiteral("one record at a time")));

    // One window: the next topic replaces the page in the same window.
    platform::ShowHelpTopic(1074);
    EXPECT_EQ(HelpWindow::instance(), window);
    EXPECT_TRUE(helpText().contains(QStringLiteral("Print preview")));

    // Back returns to the first topic.
    auto* back = window->findChild<QToolButton*>(QStringLiteral("BackButton"));
    ASSERT_NE(back, nullptr);
    // Two pages were shown, so the history has a page to go back to.
    ASSERT_TRUE(back->isEnabled());
    back->click();
    EXPECT_EQ(QFileInfo(Source().toLocalFile()).fileName(), QStringLiteral("1029.html"));
}

TEST_F(HelpTest, ANumberWithoutATopicSaysSo)
{
    platform::ShowHelpTopic(4711);
    ASSERT_NE(HelpWindow::instance(), nullptr);
    // An unknown number gets a generated page, identified by its own URL rather than by a file.
    EXPECT_EQ(Source(), platform::HelpBrowser::missingTopicUrl(4711));
    EXPECT_TRUE(helpText().contains(QStringLiteral("There is no help topic for context number 4711.")));
    // Its link leads to the contents.
    emit HelpWindow::instance()->browser()->anchorClicked(QUrl(QStringLiteral("help:contents")));
    EXPECT_EQ(Source(), platform::HelpBrowser::contentsUrl());
}

TEST_F(HelpTest, ContentsListsEveryTopicByTitle)
{
    platform::ShowHelpTopic(1033);
    HelpWindow* window = HelpWindow::instance();
    window->findChild<QToolButton*>(QStringLiteral("ContentsButton"))->click();
    EXPECT_EQ(Source(), platform::HelpBrowser::contentsUrl());
    const QString text = helpText();
    const platform::HelpTopics topics;
    // At least the twelve context topics checked in the first test.
    ASSERT_GE(topics.topics().size(), 12u);
    qsizetype previous = -1;
    for (const platform::HelpTopic& topic : topics.topics()) {
        // Positions must strictly rise: a title missing from the page gives -1, which fails
        // against the start value -1 as well as against any earlier position, and a title listed
        // out of the order of topics() fails too.
        const qsizetype at = text.indexOf(topic.title);
        EXPECT_GT(at, previous) << topic.title.toStdString() << " missing or out of order";
        previous = at;
    }
}

TEST_F(HelpTest, SearchFindsTitlesFirstThenText)
{
    platform::ShowHelpTopic(1029);
    HelpWindow* window = HelpWindow::instance();
    auto* edit = window->findChild<QLineEdit*>(QStringLiteral("SearchEdit"));
    ASSERT_NE(edit, nullptr);
    // An upper-case query against a lower-case title, so the search must ignore case.
    edit->setText(QStringLiteral("FILTER"));
    window->findChild<QToolButton*>(QStringLiteral("SearchButton"))->click();
    const QString text = helpText();
    const qsizetype title = text.indexOf(QStringLiteral("Setting a filter"));
    const qsizetype body = text.indexOf(QStringLiteral("The address book window"));  // mentions the filter
    EXPECT_GE(title, 0);
    // A title match is listed before a page that only mentions the word in its text.
    EXPECT_GT(body, title);
    EXPECT_EQ(text.indexOf(QStringLiteral("Choosing a date")), -1);

    // Called directly with a term found nowhere, search() must show the no-result page quoting the
    // term.
    window->search(QStringLiteral("zipcode-that-is-nowhere"));
    EXPECT_TRUE(helpText().contains(QStringLiteral("No topic contains \"zipcode-that-is-nowhere\".")));

    // Every word must occur.
    const std::vector<platform::HelpTopic> both = platform::HelpTopics().search(QStringLiteral("calendar today"));
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(QFileInfo(both.front().path).fileName(), QStringLiteral("1025.html"));
}

TEST_F(HelpTest, TopicsInstalledInTheProgramFolderComeFirst)
{
    // home_.path() ends in a separator, so "help" lands inside the program folder.
    ASSERT_TRUE(QDir().mkpath(home_.path() + QStringLiteral("help")));
    QFile topic(home_.path() + QStringLiteral("help/1029.html"));
    ASSERT_TRUE(topic.open(QIODevice::WriteOnly));
    topic.write("<html><head><title>Installed copy</title></head><body>Installed text</body></html>");
    topic.close();

    platform::ShowHelpTopic(1029);
    EXPECT_TRUE(helpText().contains(QStringLiteral("Installed text")));
    platform::ShowHelpTopic(1033);
    // Once the program folder has a help folder, a topic absent from it gets the missing-topic
    // page instead of a built-in copy.
    EXPECT_EQ(Source(), platform::HelpBrowser::missingTopicUrl(1033)) << "only the installed folder is used";
}

TEST_F(HelpTest, UsableWhileAModalDialogRunsAndOutlivesIt)
{
    auto* dialog = new QDialog;
    dialog->setModal(true);
    dialog->show();
    // Makes sure the dialog really is the active modal widget before help is asked for.
    ASSERT_EQ(QApplication::activeModalWidget(), dialog);

    platform::ShowHelpTopic(1038);
    HelpWindow* window = HelpWindow::instance();
    ASSERT_NE(window, nullptr);
    // Belonging to the dialog, it is not blocked by it.
    EXPECT_EQ(window->parentWidget(), dialog);
    // A top-level window even though it has a parent.
    EXPECT_TRUE(window->isWindow());

    dialog->hide();
    // Hiding the dialog moves the help window off it, so deleting the dialog below does not take
    // the help window with it as a child.
    EXPECT_NE(window->parentWidget(), dialog);
    EXPECT_TRUE(window->isVisible());
    delete dialog;
    // An assertion, so a deleted window is not dereferenced by the checks after it.
    ASSERT_EQ(HelpWindow::instance(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(helpText().contains(QStringLiteral("Preferences")));
}

TEST_F(HelpTest, DoesNotKeepTheProgramRunningAndGoesWhenClosed)
{
    platform::ShowHelpTopic(1029);
    HelpWindow* window = HelpWindow::instance();
    // False, so closing the last main window can end the program even while help is open.
    EXPECT_FALSE(window->testAttribute(Qt::WA_QuitOnClose));
    window->close();
    // Closing only schedules deletion; flushing the DeferredDelete events runs it, after which
    // instance() must report no window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(HelpWindow::instance(), nullptr);
}

}  // namespace
