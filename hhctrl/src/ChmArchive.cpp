#include "ChmArchive.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>

#include <chm_lib.h>

namespace hhctrl {

namespace {

// Larger objects are taken for damage rather than allocated.
constexpr LONGUINT64 kMaxObjectSize = 64u * 1024u * 1024u;
// A help file has some hundred objects; a listing that goes on past this is
// a damaged directory.
constexpr qsizetype kMaxListed = 100000;
// The largest window LZX knows: no reset block is longer.
constexpr quint64 kMaxLzxBlock = 2u * 1024u * 1024u;

const char *const kResetTable =
    "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable";
constexpr LONGUINT64 kResetTableHeader = 40;
constexpr int kUncompressedLengthAt = 16;
constexpr int kCompressedLengthAt = 24;
constexpr int kBlockLengthAt = 32;

struct Listing {
    QStringList paths;
    QSet<QString> seen;
};

// chm_enumerate follows each directory chunk's link to the next one, also
// back to one it has read: a path seen again ends the walk.
int collectFile(chmFile *, chmUnitInfo *unit, void *context)
{
    auto &listing = *static_cast<Listing *>(context);
    const QString path = QString::fromUtf8(unit->path);
    if (listing.paths.size() >= kMaxListed || listing.seen.contains(path))
        return CHM_ENUMERATOR_SUCCESS;
    listing.seen.insert(path);
    listing.paths.append(path);
    return CHM_ENUMERATOR_CONTINUE;
}

}  // namespace

void ChmArchive::Closer::operator()(chmFile *file) const
{
    chm_close(file);
}

std::unique_ptr<ChmArchive> ChmArchive::open(const QString &fileName)
{
    chmFile *file = chm_open(QFile::encodeName(fileName).constData());
    if (!file)
        return nullptr;
    std::unique_ptr<ChmArchive> archive(new ChmArchive(file, quint64(QFileInfo(fileName).size())));
    return archive->readResetTable() ? std::move(archive) : nullptr;
}

// chmlib sizes its decompression buffer by the reset table's block length
// without a look at it: a damaged one makes it allocate gigabytes for a
// small file. So the table's lengths are checked against the file first.
bool ChmArchive::readResetTable()
{
    chmUnitInfo unit{};
    if (chm_resolve_object(file_.get(), kResetTable, &unit) != CHM_RESOLVE_SUCCESS)
        return true;  // nothing compressed
    unsigned char header[kResetTableHeader];
    if (unit.space != CHM_UNCOMPRESSED || unit.length < kResetTableHeader
        || chm_retrieve_object(file_.get(), &unit, header, 0, kResetTableHeader) != LONGINT64(kResetTableHeader))
        return false;
    const quint64 compressed = qFromLittleEndian<quint64>(header + kCompressedLengthAt);
    const quint64 block = qFromLittleEndian<quint64>(header + kBlockLengthAt);
    uncompressedSize_ = qFromLittleEndian<quint64>(header + kUncompressedLengthAt);
    return block > 0 && block <= kMaxLzxBlock && compressed <= fileSize_;
}

std::optional<QByteArray> ChmArchive::read(const QString &path) const
{
    chmUnitInfo unit{};
    if (chm_resolve_object(file_.get(), path.toUtf8().constData(), &unit) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    // The stated length against what the file can hold, before chmlib is asked.
    const quint64 room = unit.space == CHM_UNCOMPRESSED ? fileSize_ : uncompressedSize_;
    if (unit.length > kMaxObjectSize || unit.start > room || unit.length > room - unit.start)
        return std::nullopt;
    QByteArray data(static_cast<qsizetype>(unit.length), Qt::Uninitialized);
    if (unit.length == 0)
        return data;
    const LONGINT64 got = chm_retrieve_object(file_.get(), &unit, reinterpret_cast<unsigned char *>(data.data()), 0,
                                              static_cast<LONGINT64>(unit.length));
    if (got != static_cast<LONGINT64>(unit.length))
        return std::nullopt;
    return data;
}

bool ChmArchive::contains(const QString &path) const
{
    chmUnitInfo unit{};
    return chm_resolve_object(file_.get(), path.toUtf8().constData(), &unit) == CHM_RESOLVE_SUCCESS;
}

QStringList ChmArchive::files() const
{
    Listing listing;
    chm_enumerate(file_.get(), CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, collectFile, &listing);
    return listing.paths;
}

}  // namespace hhctrl
