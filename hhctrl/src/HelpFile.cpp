/*
 * Loads what the help window needs from an archive. The system data comes first, as it names the
 * contents file, the index file and the default topic; the sitemaps, the context map and a
 * readable default page follow. Failure of the archive, the system data or the default page makes
 * open return null, while absent sitemaps or context tables do not stop it. Pages are read later,
 * on demand, through the archive that the object owns.
 */
#include "HelpFile.h"

#include "ContextMap.h"
#include "HelpUrl.h"
#include "SystemData.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace hhctrl {

namespace {

bool isHtmlPage(const QString &path)
{
    return path.endsWith(u".htm", Qt::CaseInsensitive) || path.endsWith(u".html", Qt::CaseInsensitive);
}

}  // namespace

std::unique_ptr<HelpFile> HelpFile::open(const QString &fileName)
{
    if (!QFileInfo(fileName).isFile())
        return nullptr;
    auto archive = ChmArchive::open(fileName);
    if (!archive)
        return nullptr;
    std::unique_ptr<HelpFile> file(new HelpFile(QFileInfo(fileName).absoluteFilePath(), std::move(archive)));
    const auto systemBytes = file->archive_->read(QStringLiteral("/#SYSTEM"));
    const auto system = systemBytes ? parseSystemData(*systemBytes) : std::nullopt;
    if (!system)
        return nullptr;
    file->title_ = system->title.isEmpty() ? QFileInfo(fileName).completeBaseName() : system->title;
    file->contents_ = file->readSitemap(system->contentsFile);
    file->index_ = file->readSitemap(system->indexFile);
    file->readContextMap();
    file->defaultPage_ = objectPath(system->defaultTopic);
    // An empty default topic has become "/", which contains refuses as a folder, so it takes the
    // fallback too: the first HTML page in the sorted order of pages().
    if (!file->contains(file->defaultPage_)) {
        const QStringList pages = file->pages();
        file->defaultPage_ = pages.isEmpty() ? QString() : pages.first();
    }
    // A file whose first page cannot be read is damaged past showing.
    if (file->defaultPage_.isEmpty() || !file->read(file->defaultPage_))
        return nullptr;
    return file;
}

HelpFile::HelpFile(QString fileName, std::unique_ptr<ChmArchive> archive)
    : fileName_(std::move(fileName))
    , archive_(std::move(archive))
{}

std::vector<SitemapEntry> HelpFile::readSitemap(const QString &file) const
{
    // objectPath would turn an empty name into "/", which names no sitemap.
    if (file.isEmpty())
        return {};
    return parseSitemap(readText(objectPath(file)));
}

QString HelpFile::readText(const QString &path) const
{
    const auto bytes = archive_->read(path);
    if (!bytes)
        return {};
    // The decoder is invalid when the page names a charset Qt cannot convert; Latin-1 then still
    // gives a character for each byte.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(*bytes);
    return decoder.isValid() ? decoder.decode(*bytes) : QString::fromLatin1(*bytes);
}

// Compilers write the mapped topic as they found it in the project, which
// may be the page's full path on the machine that compiled it: the longest
// tail of it that names an object is the page.
QString HelpFile::findObject(const QString &topic) const
{
    QString path = objectPath(topic);
    while (!path.isEmpty()) {
        if (archive_->contains(path))
            return path;
        // The search starts at 1 to pass the leading slash, so the path gets shorter each round:
        // "C:\help\a.htm" is tried as "/C:/help/a.htm", "/help/a.htm" and "/a.htm".
        const qsizetype next = path.indexOf(u'/', 1);
        if (next < 0)
            break;
        path = path.mid(next);
    }
    return {};
}

void HelpFile::readContextMap()
{
    const auto ivb = archive_->read(QStringLiteral("/#IVB"));
    const auto strings = archive_->read(QStringLiteral("/#STRINGS"));
    if (!ivb || !strings)
        return;
    for (const auto &[number, topic] : parseContextMap(*ivb, *strings)) {
        // Resolved once at opening, so contexts_ holds only paths found in the archive; topics
        // that lead nowhere are left out and count as unmapped.
        const QString page = findObject(topic);
        if (!page.isEmpty())
            contexts_.emplace(number, page);
    }
}

QString HelpFile::pageForContext(quint32 number) const
{
    const auto found = contexts_.find(number);
    return found == contexts_.end() ? QString() : found->second;
}

QStringList HelpFile::pages() const
{
    QStringList pages = archive_->files();
    pages.removeIf([](const QString &path) { return !isHtmlPage(path); });
    pages.sort(Qt::CaseInsensitive);
    return pages;
}

}  // namespace hhctrl
