#pragma once

#include <QString>
#include <QStringList>

#include <set>
#include <vector>

namespace hhctrl {

class HelpFile;

struct SearchHit {
    QString title;
    QString page;
};

// Full-text search over the pages of a help file: every word of the query
// must appear in the page as a word, in any case.
class PageSearch {
public:
    explicit PageSearch(const HelpFile &file);

    // The pages found, ordered by title.
    std::vector<SearchHit> find(const QString &query) const;

private:
    static QStringList words(const QString &text);

    struct Page {
        SearchHit hit;
        std::set<QString> words;
    };
    std::vector<Page> pages_;
};

}  // namespace hhctrl
