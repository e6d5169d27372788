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

    const QString &fileName() const { return m_fileName; }
    const QString &title() const { return m_title; }
    const QString &defaultPage() const { return m_defaultPage; }
    const std::vector<SitemapEntry> &contents() const { return m_contents; }
    const std::vector<SitemapEntry> &index() const { return m_index; }
    // Empty when the number is not mapped.
    QString pageForContext(quint32 number) const;
    // The HTML pages, for searching.
    QStringList pages() const;
    std::optional<QByteArray> read(const QString &path) const { return m_archive->read(path); }
    // An HTML object as text, decoded as its charset says; empty if unreadable.
    QString readText(const QString &path) const;
    // True for file objects; folders such as "/" are no pages.
    bool contains(const QString &path) const { return !path.endsWith(u'/') && m_archive->contains(path); }

private:
    HelpFile(QString fileName, std::unique_ptr<ChmArchive> archive);
    std::vector<SitemapEntry> readSitemap(const QString &file) const;
    QString findObject(const QString &topic) const;
    void readContextMap();

    QString m_fileName;
    std::unique_ptr<ChmArchive> m_archive;
    QString m_title;
    QString m_defaultPage;
    std::vector<SitemapEntry> m_contents;
    std::vector<SitemapEntry> m_index;
    std::map<quint32, QString> m_contexts;
};

}  // namespace hhctrl
