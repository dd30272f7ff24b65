// Every help context number the program opens has a topic: those of the
// windows' Help buttons found in the source, those of the getting-started
// page's links, and the links between topics.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <set>

#include "app/GettingStartedPage.h"
#include "app/TGettingStarted.h"
#include "platform/TempProgramDir.h"
#include "platform/help/HelpTopics.h"

namespace {

const QString kSourceDir = QStringLiteral(QP_FIXTURES_DIR "/../../src");

// The numbers on the source lines that name a help context or open a topic.
std::set<int> contextsInSource()
{
    static const QRegularExpression helpLine(QStringLiteral("helpcontext|showhelptopic|help topic"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression number(QStringLiteral("\\b(\\d{4,5})\\b"));
    std::set<int> contexts;
    QDirIterator files(kSourceDir, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (!helpLine.match(line).hasMatch())
                continue;
            for (auto it = number.globalMatch(line); it.hasNext();)
                contexts.insert(it.next().captured(1).toInt());
        }
    }
    return contexts;
}

class HelpTopicsCoverageTest : public ::testing::Test {
protected:
    TempProgramDir home_;  // no help/ of its own: the topics of the source tree
    platform::HelpTopics topics_;
};

TEST_F(HelpTopicsCoverageTest, EveryContextTheProgramOpensHasATopic)
{
    std::set<int> contexts = contextsInSource();
    // The scan finds the dialogs that have landed.
    for (const int known : {1037, 1038, 1039, 1040, 2097})
        EXPECT_EQ(contexts.count(known), 1u) << known;
    // The windows of the address book, by their context numbers.
    contexts.insert({1029, 1033, 1034, 1026, 1025, 1091});
    for (const int context : contexts) {
        SCOPED_TRACE(context);
        EXPECT_FALSE(topics_.path(context).isEmpty());
    }
}

TEST_F(HelpTopicsCoverageTest, EveryLinkOfTheGettingStartedPageLeadsToATopic)
{
    app::GettingStartedPage page;
    const QStringList links = page.linkTexts();
    EXPECT_EQ(links.size(), 7);
    QStringList texts = links;
    texts << QStringLiteral("FIND") << QStringLiteral("TECHNICAL SUPPORT");  // mapped, though not on the page
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const int context = app::TGettingStarted::linkContext(text);
        ASSERT_GT(context, 0);
        EXPECT_FALSE(topics_.path(context).isEmpty()) << context;
    }
}

TEST_F(HelpTopicsCoverageTest, TopicsHaveTitlesAndLinkOnlyToTopics)
{
    static const QRegularExpression link(QStringLiteral("href=\"([^\"]*)\""));
    static const QRegularExpression topicLink(QStringLiteral("^(\\d+)\\.html(#.*)?$"));
    ASSERT_FALSE(topics_.topics().empty());
    for (const platform::HelpTopic& topic : topics_.topics()) {
        SCOPED_TRACE(topic.path.toStdString());
        EXPECT_FALSE(topic.title.startsWith(QLatin1String("Topic "))) << "no <title>";
        QFile file(topic.path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        for (auto it = link.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            const QRegularExpressionMatch match = topicLink.match(target);
            ASSERT_TRUE(match.hasMatch()) << target.toStdString();
            EXPECT_FALSE(topics_.path(match.captured(1).toInt()).isEmpty()) << target.toStdString();
        }
    }
}

}  // namespace
