#pragma once

#include "ChmArchive.h"
#include "Sitemap.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace hhctrl {

// A compiled help file as the help window uses it: its title and default
// page, contents, index, context map and pages, read at opening. Pages are
// object paths such as "/options.htm".
class HelpFile {
public:
    // Null when the file is missing, unreadable or no compiled help file.
    static std::unique_ptr<HelpFile> open(const QString &fileName);

    const QString &fileName() const { return fileName_; }
    const QString &title() const { return title_; }
    const QString &defaultPage() const { return defaultPage_; }
    const std::vector<SitemapEntry> &contents() const { return contents_; }
    const std::vector<SitemapEntry> &index() const { return index_; }
    // Empty when the number is not mapped.
    QString pageForContext(quint32 number) const;
    // The HTML pages, for searching.
    QStringList pages() const;
    std::optional<QByteArray> read(const QString &path) const { return archive_->read(path); }
    // An HTML object as text, decoded as its charset says; empty if unreadable.
    QString readText(const QString &path) const;
    // True for file objects; folders such as "/" are no pages.
    bool contains(const QString &path) const { return !path.endsWith(u'/') && archive_->contains(path); }

private:
    HelpFile(QString fileName, std::unique_ptr<ChmArchive> archive);
    std::vector<SitemapEntry> readSitemap(const QString &file) const;
    QString findObject(const QString &topic) const;
    void readContextMap();

    QString fileName_;
    std::unique_ptr<ChmArchive> archive_;
    QString title_;
    QString defaultPage_;
    std::vector<SitemapEntry> contents_;
    std::vector<SitemapEntry> index_;
    std::map<quint32, QString> contexts_;
};

}  // namespace hhctrl
