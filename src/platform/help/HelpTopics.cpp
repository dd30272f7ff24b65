/*
 * Finds the help folder and reads its topics. Each file named by digits plus ".html" becomes a
 * HelpTopic holding its context number, its title (the HTML <title>, or "Topic N") and its path,
 * and its plain text is kept for searching. The constructor sorts topics_ and texts_ together by
 * title, so topics_[i] and texts_[i] always describe the same file. path looks a context up one
 * topic at a time; search keeps topics holding every word and puts those with a word in the title
 * first.
 */
#include "platform/help/HelpTopics.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>
#include <numeric>

#include "platform/system/ProgramDir.h"

namespace platform {

namespace {

bool hasTopics(const QString& folder)
{
    // Any .html file counts here, even one whose name is not a context number.
    return !QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files).isEmpty();
}

// The help/ folder of the source tree, given by the build or found from this
// file's own place in it (src/platform/help/).
QString sourceFolder()
{
#ifdef QP_HELP_SOURCE_DIR
    return QDir::cleanPath(QStringLiteral(QP_HELP_SOURCE_DIR)) + QLatin1Char('/');
#else
    const QFileInfo self(QString::fromUtf8(__FILE__));
    // Three levels up from src/platform/help/ is the root of the tree, which holds help/.
    return QDir::cleanPath(self.absolutePath() + QStringLiteral("/../../../help")) + QLatin1Char('/');
#endif
}

}  // namespace

QString HelpTopics::defaultFolder()
{
    // The program folder, then the folder of the executable (an installed
    // copy whose program folder is the user's own), then the source tree.
    const QString installed = ProgramDir() + QStringLiteral("help/");
    // A folder with no .html files is passed over; the source tree is used when neither of the
    // first two has any.
    if (hasTopics(installed))
        return installed;
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/help/");
    return hasTopics(beside) ? beside : sourceFolder();
}

HelpTopics::HelpTopics(const QString& folder) : folder_(folder)
{
    // "1029.html" and "1029.HTML" match; "intro.html" and "12a.html" do not.
    static const QRegularExpression topicName(QStringLiteral("^(\\d+)\\.html$"),
                                              QRegularExpression::CaseInsensitiveOption);
    std::vector<HelpTopic> found;
    std::vector<QString> texts;
    const QDir dir(folder_);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch match = topicName.match(name);
        bool ok = false;
        const int context = match.hasMatch() ? match.captured(1).toInt(&ok) : 0;
        // Files that do not match, and digits too large for an int, are skipped.
        if (!ok)
            continue;
        QFile file(dir.filePath(name));
        // A file that cannot be opened is skipped without a message.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The file is read as UTF-8, whatever charset it declares.
        const QString html = QString::fromUtf8(file.readAll());
        QTextDocument document;
        document.setHtml(html);
        QString title = document.metaInformation(QTextDocument::DocumentTitle).simplified();
        // An untitled 1029.html is listed as "Topic 1029".
        if (title.isEmpty())
            title = QStringLiteral("Topic %1").arg(context);
        found.push_back({context, title, dir.filePath(name)});
        texts.push_back(document.toPlainText());
    }
    // An index permutation is sorted so that topics and texts move together. Being stable, it
    // keeps the name order for titles that compare equal ignoring case.
    std::vector<size_t> order(found.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&found](size_t a, size_t b) {
        return found[a].title.compare(found[b].title, Qt::CaseInsensitive) < 0;
    });
    for (const size_t i : order) {
        topics_.push_back(found[i]);
        texts_.push_back(texts[i]);
    }
}

QString HelpTopics::path(int context) const
{
    // "1029.html" and "01029.html" both have context 1029; the one first by title wins.
    for (const HelpTopic& topic : topics_) {
        if (topic.context == context)
            return topic.path;
    }
    return {};
}

std::vector<HelpTopic> HelpTopics::search(const QString& words) const
{
    // Words are split on runs of whitespace; blank input returns no topics.
    const QStringList wanted = words.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::vector<HelpTopic> inTitle;
    std::vector<HelpTopic> inText;
    if (wanted.isEmpty())
        return inTitle;
    for (size_t i = 0; i < topics_.size(); ++i) {
        const QString& title = topics_[i].title;
        bool all = true;
        bool titled = false;
        for (const QString& word : wanted) {
            const bool titleHas = title.contains(word, Qt::CaseInsensitive);
            titled = titled || titleHas;
            // Each word must be in the title or the text. With "print setup", a topic titled
            // "Printing" whose text has "setup" goes in the title group.
            if (!titleHas && !texts_[i].contains(word, Qt::CaseInsensitive)) {
                all = false;
                break;
            }
        }
        if (all)
            (titled ? inTitle : inText).push_back(topics_[i]);
    }
    // Both groups keep the title order of topics_.
    inTitle.insert(inTitle.end(), inText.begin(), inText.end());
    return inTitle;
}

}  // namespace platform
