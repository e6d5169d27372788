#include "Sitemap.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>

#include <optional>
#include <utility>

namespace hhctrl {

namespace {

using Entries = std::vector<SitemapEntry>;

// An attribute's value as it reads. Most hold no markup and no entity, and
// only lose the blanks HTML collapses: a contents file of 100,000 entries
// would otherwise make as many rich-text documents.
QString plainText(const QString &value)
{
    if (!value.contains(u'&') && !value.contains(u'<'))
        return value.simplified();
    return QTextDocumentFragment::fromHtml(value).toPlainText().trimmed();
}

QString attribute(const QString &attributes, QStringView name)
{
    static const QRegularExpression pattern(QStringLiteral(R"re((\w+)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"));
    for (const QRegularExpressionMatch &match : pattern.globalMatch(attributes)) {
        if (match.capturedView(1).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        for (int group = 2; group <= 4; ++group) {
            if (match.capturedStart(group) >= 0)
                return plainText(match.captured(group));
        }
    }
    return {};
}

// Walks the tags in order, keeping the lists open around the current one.
class SitemapBuilder {
public:
    Entries take() { return std::move(root_); }

    void openList()
    {
        Entries *list = current();
        const bool deepest = open_.size() >= std::size_t(kMaxSitemapDepth);
        // A list belongs to the entry before it. With no entry yet, or with 32 lists open, the
        // current list is pushed a second time, so that the matching closeList still removes just
        // one level.
        open_.push_back(list->empty() || deepest ? list : &list->back().children);
    }
    void closeList()
    {
        // A surplus closing tag is ignored.
        if (!open_.empty())
            open_.pop_back();
    }
    void openObject(const QString &attributes)
    {
        if (attribute(attributes, u"type").compare(u"text/sitemap", Qt::CaseInsensitive) == 0)
            entry_.emplace();
    }
    // The first Name names the entry; a later Name titles the Local after it.
    void param(const QString &attributes)
    {
        if (!entry_)
            return;
        const QString name = attribute(attributes, u"name");
        const QString value = attribute(attributes, u"value");
        if (name.compare(u"Name", Qt::CaseInsensitive) == 0) {
            if (entry_->name.isEmpty())
                entry_->name = value;
            else
                title_ = value;
        } else if (name.compare(u"Local", Qt::CaseInsensitive) == 0 && !value.isEmpty()) {
            // The exchange empties title_, so a title serves one Local only: Name A, Name B, Local
            // x, Local y gives entry A the topics (B, x) and (no title, y).
            entry_->topics.push_back({std::exchange(title_, {}), value});
        }
    }
    void closeObject()
    {
        // An entry without a name is dropped, its topics with it.
        if (entry_ && !entry_->name.isEmpty())
            current()->push_back(std::move(*entry_));
        entry_.reset();
        title_.clear();
    }

private:
    Entries *current() { return open_.empty() ? &root_ : open_.back(); }

    Entries root_;
    // Appending to a list happens only while it is the innermost open one, so
    // the pointers to the lists around it stay valid.
    std::vector<Entries *> open_;
    std::optional<SitemapEntry> entry_;
    QString title_;
};

}  // namespace

std::vector<SitemapEntry> parseSitemap(const QString &html)
{
    static const QRegularExpression tag(QStringLiteral(R"(<\s*(/?)\s*(ul|object|param)\b([^>]*)>)"),
                                        QRegularExpression::CaseInsensitiveOption);
    SitemapBuilder builder;
    for (const QRegularExpressionMatch &match : tag.globalMatch(html)) {
        const bool closing = !match.capturedView(1).isEmpty();
        const QString name = match.captured(2).toLower();
        if (name == u"ul")
            closing ? builder.closeList() : builder.openList();
        else if (name == u"object")
            closing ? builder.closeObject() : builder.openObject(match.captured(3));
        else if (!closing)
            builder.param(match.captured(3));
    }
    // Keeps a last entry whose object was never closed; with no entry open it adds nothing.
    builder.closeObject();
    return builder.take();
}

}  // namespace hhctrl
