#pragma once

#include <QString>

#include <vector>

namespace hhctrl {

// One page an entry leads to; the title is given only by index entries that
// lead to several pages.
struct SitemapTopic {
    QString title;
    QString local;
};

// An entry of a contents or index file with the entries nested below it.
struct SitemapEntry {
    QString name;
    std::vector<SitemapTopic> topics;
    std::vector<SitemapEntry> children;
};

// Reads the <OBJECT type="text/sitemap"> entries of a contents (.hhc) or
// index (.hhk) file, nested as their <UL> lists are.
std::vector<SitemapEntry> parseSitemap(const QString &html);

}  // namespace hhctrl
