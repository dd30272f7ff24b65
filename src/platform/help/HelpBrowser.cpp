/*
 * Serves the pages of the help window. File URLs of topics load through QTextBrowser as usual,
 * while URLs of the help scheme are built by helpUrl and answered in loadResource with HTML
 * generated from topics_ for the contents, search and missing-topic pages. Links are not opened
 * automatically: followLink sends web and mail links to the desktop and makes every other link the
 * browser's source, so generated pages join the Back and Forward history. Titles and the user's
 * words are HTML-escaped before they go into a page.
 */
#include "platform/help/HelpBrowser.h"

#include <QDesktopServices>
#include <QUrlQuery>

namespace platform {

namespace {

const QString kScheme = QStringLiteral("help");

QString Page(const QString& title, const QString& body)
{
    // The title is used both in <title>, so documentTitle finds it, and in the heading. body is
    // inserted as HTML, so callers escape whatever they put into it.
    return QStringLiteral("<html><head><title>%1</title></head><body><h1>%1</h1>%2</body></html>")
        .arg(title.toHtmlEscaped(), body);
}

QString topicList(const std::vector<HelpTopic>& topics)
{
    QString list = QStringLiteral("<ul>");
    for (const HelpTopic& topic : topics) {
        // The topic path becomes a file URL, encoded, then escaped for the attribute, so names
        // with spaces or quotes still link.
        list += QStringLiteral("<li><a href=\"%1\">%2</a></li>")
                    .arg(QUrl::fromLocalFile(topic.path).toString(QUrl::FullyEncoded).toHtmlEscaped(),
                         topic.title.toHtmlEscaped());
    }
    return list + QStringLiteral("</ul>");
}

// helpUrl("contents", {}, {}) gives "help:contents". An empty item leaves out the query entirely.
QUrl helpUrl(const QString& page, const QString& item, const QString& value)
{
    QUrl url;
    url.setScheme(kScheme);
    url.setPath(page);
    if (!item.isEmpty()) {
        QUrlQuery query;
        query.addQueryItem(item, value);
        url.setQuery(query);
    }
    return url;
}

}  // namespace

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent)
{
    // QTextBrowser would hand "help:" links to the desktop: links are
    // followed here instead, and only web and mail links leave the program.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpBrowser::followLink);
}

void HelpBrowser::followLink(const QUrl& url)
{
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")) {
        QDesktopServices::openUrl(url);
        return;
    }
    // Every other scheme, including help and file, loads in this browser.
    setSource(url, QTextDocument::HtmlResource);
}

void HelpBrowser::refreshTopics()
{
    // The whole list is replaced; pages already shown are not regenerated.
    topics_ = HelpTopics(HelpTopics::defaultFolder());
}

QUrl HelpBrowser::contentsUrl()
{
    return helpUrl(QStringLiteral("contents"), {}, {});
}

QUrl HelpBrowser::searchUrl(const QString& words)
{
    return helpUrl(QStringLiteral("search"), QStringLiteral("words"), words);
}

QUrl HelpBrowser::missingTopicUrl(int context)
{
    return helpUrl(QStringLiteral("missing"), QStringLiteral("context"), QString::number(context));
}

QUrl HelpBrowser::topicUrl(int context) const
{
    const QString path = topics_.path(context);
    // A context without a topic file leads to the missing-topic page, not to an empty URL.
    return path.isEmpty() ? missingTopicUrl(context) : QUrl::fromLocalFile(path);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    // Topic files and their images go to the base class.
    if (name.scheme() != kScheme)
        return QTextBrowser::loadResource(type, name);
    const QUrlQuery query(name);
    if (name.path() == QLatin1String("search"))
        return searchPage(query.queryItemValue(QStringLiteral("words"), QUrl::FullyDecoded));
    if (name.path() == QLatin1String("missing"))
        return missingTopicPage(query.queryItemValue(QStringLiteral("context"), QUrl::FullyDecoded));
    // Any other help path, "contents" or an unknown one, gives the contents page.
    return contentsPage();
}

QString HelpBrowser::contentsPage() const
{
    // With no topics, the page names the folder that was searched.
    if (topics_.topics().empty())
        return Page(QStringLiteral("Contents"),
                    QStringLiteral("<p>No help topics were found in %1.</p>").arg(topics_.folder().toHtmlEscaped()));
    return Page(QStringLiteral("Contents"), topicList(topics_.topics()));
}

QString HelpBrowser::searchPage(const QString& words) const
{
    const QString title = QStringLiteral("Search");
    const std::vector<HelpTopic> found = topics_.search(words);
    const QString contents = QStringLiteral("<p><a href=\"help:contents\">Contents</a></p>");
    // Blank or whitespace-only words get a prompt instead of a result list.
    if (words.trimmed().isEmpty())
        return Page(title, QStringLiteral("<p>Type the words to look for.</p>") + contents);
    if (found.empty())
        return Page(title, QStringLiteral("<p>No topic contains \"%1\".</p>").arg(words.toHtmlEscaped()) + contents);
    return Page(title, QStringLiteral("<p>Topics containing \"%1\":</p>").arg(words.toHtmlEscaped()) +
                           topicList(found) + contents);
}

QString HelpBrowser::missingTopicPage(const QString& context)
{
    return Page(QStringLiteral("Topic not found"),
                QStringLiteral("<p>There is no help topic for context number %1.</p>"
                               "<p>See the <a href=\"help:contents\">Contents</a> for the topics there are.</p>")
                    .arg(context.toHtmlEscaped()));
}

}  // namespace platform
