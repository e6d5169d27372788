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

// How deep entries nest at most: a list opened deeper keeps its entries at
// this depth, beside the ones there. A help file needs a few levels; a
// hostile one with thousands would cost memory and time in every walk.
inline constexpr int kMaxSitemapDepth = 32;

// Reads the <OBJECT type="text/sitemap"> entries of a contents (.hhc) or
// index (.hhk) file, nested as their <UL> lists are, at most
// kMaxSitemapDepth deep.
std::vector<SitemapEntry> parseSitemap(const QString &html);

}  // namespace hhctrl
