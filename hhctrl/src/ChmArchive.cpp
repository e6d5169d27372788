#include "ChmArchive.h"

#include "MspackSystem.h"

#include <QFile>
#include <QtEndian>

#include <mspack.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace hhctrl {

namespace {

// Larger objects are taken for damage rather than allocated.
constexpr quint64 kMaxObjectSize = 64u * 1024u * 1024u;
// A help file has some hundred objects; a directory that goes on past this
// is damaged.
constexpr qsizetype kMaxListed = 100000;
// The largest window LZX knows: no reset block is longer.
constexpr quint64 kMaxLzxBlock = 2u * 1024u * 1024u;

const char *const kResetTable =
    "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable";
constexpr qsizetype kResetTableHeader = 40;
constexpr int kUncompressedLengthAt = 16;
constexpr int kCompressedLengthAt = 24;
constexpr int kBlockLengthAt = 32;

// The file header's two GUIDs. Free Pascal's help compiler (chmcmd) writes
// the first one twice; libmspack takes only the second for a help file.
constexpr std::size_t kFirstGuidAt = 0x18;
constexpr std::size_t kSecondGuidAt = 0x28;
constexpr std::size_t kGuidSize = 16;
constexpr unsigned char kSecondGuidFirstByte = 0x11;

QString key(const QString &path)
{
    return path.toCaseFolded();
}

// A page, picture or style sheet: not a folder, not one of the compiler's
// own objects ("/#SYSTEM", "/$FIftiMain").
bool isOrdinaryFile(const char *name)
{
    const std::size_t length = std::strlen(name);
    return length > 1 && name[0] == '/' && name[1] != '#' && name[1] != '$' && name[length - 1] != '/';
}

}  // namespace

ChmArchive::ChmArchive(std::unique_ptr<MspackSystem> system)
    : system_(std::move(system))
    , decoder_(mspack_create_chm_decompressor(system_->table()))
{}

ChmArchive::~ChmArchive()
{
    if (decoder_ && header_)
        decoder_->close(decoder_, header_);
    if (decoder_)
        mspack_destroy_chm_decompressor(decoder_);
}

std::unique_ptr<ChmArchive> ChmArchive::open(const QString &fileName)
{
    platform::RegularFile file = platform::openRegularFile(QFile::encodeName(fileName).constData());
    struct stat status {};
    if (!file.fd.valid() || fstat(file.fd.get(), &status) != 0 || !MspackSystem::usable())
        return nullptr;
    unsigned char header[kSecondGuidAt + kGuidSize];
    const bool guidTwice = platform::readFullyAt(file.fd.get(), header, sizeof header, 0) == sizeof header
                           && std::memcmp(header + kFirstGuidAt, header + kSecondGuidAt, kGuidSize) == 0;
    auto system = std::make_unique<MspackSystem>(std::move(file.fd), quint64(status.st_size));
    if (guidTwice)
        system->overlay(kSecondGuidAt, kSecondGuidFirstByte);
    std::unique_ptr<ChmArchive> archive(new ChmArchive(std::move(system)));
    if (!archive->decoder_ || !archive->readDirectory() || !archive->readResetTable())
        return nullptr;
    return archive;
}

// libmspack reads each directory chunk once, in the file's order, whatever
// the chunks name as their next one; the count is bounded all the same.
bool ChmArchive::readDirectory()
{
    header_ = decoder_->open(decoder_, MspackSystem::kArchive);
    if (!header_)
        return false;
    for (const mschmd_file *object = header_->files; object && objects_.size() < kMaxListed; object = object->next) {
        const QString path = QString::fromUtf8(object->filename);
        if (objects_.contains(key(path)))
            continue;
        objects_.insert(key(path), object);
        if (isOrdinaryFile(object->filename))
            files_.append(path);
    }
    return true;
}

// The reset table states how long the compressed data is and how long its
// blocks are; lengths no file of this size can hold are damage.
bool ChmArchive::readResetTable()
{
    const mschmd_file *table = header_->sysfiles;
    while (table && std::strcmp(table->filename, kResetTable) != 0)
        table = table->next;
    if (!table)
        return true;  // nothing compressed
    if (table->section->id != 0 || table->length < kResetTableHeader)
        return false;
    const auto bytes = extract(*table);
    if (!bytes)
        return false;
    const auto *header = reinterpret_cast<const uchar *>(bytes->constData());
    const quint64 compressed = qFromLittleEndian<quint64>(header + kCompressedLengthAt);
    const quint64 block = qFromLittleEndian<quint64>(header + kBlockLengthAt);
    uncompressedSize_ = qFromLittleEndian<quint64>(header + kUncompressedLengthAt);
    return block > 0 && block <= kMaxLzxBlock && compressed <= system_->fileSize();
}

std::optional<QByteArray> ChmArchive::read(const QString &path) const
{
    const mschmd_file *object = objects_.value(key(path));
    if (!object)
        return std::nullopt;
    return extract(*object);
}

// How far into its section an object may reach: the uncompressed section
// ends with the file, the compressed one where the reset table says.
quint64 ChmArchive::room(const mschmd_file &object) const
{
    if (object.section->id != 0)
        return uncompressedSize_;
    const auto start = quint64(std::max<off_t>(header_->sec0.offset, 0));
    return system_->fileSize() - std::min<quint64>(start, system_->fileSize());
}

// The stated length is checked against what the file can hold before
// libmspack is asked, and the extraction may write no more than it.
std::optional<QByteArray> ChmArchive::extract(const mschmd_file &object) const
{
    const quint64 limit = room(object);
    if (object.offset < 0 || object.length < 0)
        return std::nullopt;
    const auto start = quint64(object.offset);
    const auto length = quint64(object.length);
    if (length > kMaxObjectSize || start > limit || length > limit - start)
        return std::nullopt;
    QByteArray data;
    data.reserve(qsizetype(length));
    system_->collectInto(&data, qsizetype(length));
    const int result = decoder_->extract(decoder_, const_cast<mschmd_file *>(&object), MspackSystem::kMemory);
    system_->collectInto(nullptr, 0);
    if (result != MSPACK_ERR_OK || quint64(data.size()) != length)
        return std::nullopt;
    return data;
}

bool ChmArchive::contains(const QString &path) const
{
    return objects_.contains(key(path));
}

}  // namespace hhctrl
