/*
 * Collects the words of the HTML pages once, at construction, and answers queries without reading
 * the file again. Pages and queries go through the same words function, so both are split and
 * case-folded alike.
 */
#include "PageSearch.h"

#include "HelpFile.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>

namespace hhctrl {

PageSearch::PageSearch(const HelpFile &file)
{
    for (const QString &page : file.pages()) {
        QTextDocument document;
        document.setHtml(file.readText(page));
        QString title = document.metaInformation(QTextDocument::DocumentTitle).trimmed();
        if (title.isEmpty())
            title = QFileInfo(page).completeBaseName();
        const QStringList pageWords = words(document.toPlainText());
        pages_.push_back({{title, page}, {pageWords.cbegin(), pageWords.cend()}});
    }
    // Sorted once here, so find returns its hits in title order.
    std::sort(pages_.begin(), pages_.end(), [](const Page &left, const Page &right) {
        return left.hit.title.compare(right.hit.title, Qt::CaseInsensitive) < 0;
    });
}

std::vector<SearchHit> PageSearch::find(const QString &query) const
{
    const QStringList wanted = words(query);
    std::vector<SearchHit> hits;
    // all_of is true for an empty list, so a query without words would match every page.
    if (wanted.isEmpty())
        return hits;
    for (const Page &page : pages_) {
        // Whole words must match, in whatever order: "print" does not find "printer".
        if (std::all_of(wanted.cbegin(), wanted.cend(), [&](const QString &word) { return page.words.count(word); }))
            hits.push_back(page.hit);
    }
    return hits;
}

QStringList PageSearch::words(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral(R"(\W+)"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    // "Save-As file" gives "save", "as" and "file".
    return text.toCaseFolded().split(separators, Qt::SkipEmptyParts);
}

}  // namespace hhctrl
