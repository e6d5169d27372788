#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct mschm_decompressor;
struct mschmd_header;
struct mschmd_file;

namespace hhctrl {

class MspackSystem;

// A compiled help file opened through libmspack's CHM decoder; closed with
// the object.
class ChmArchive {
public:
    // Null when the file is missing, is no compiled help file, or states
    // lengths for its compressed data that it cannot hold.
    static std::unique_ptr<ChmArchive> open(const QString &fileName);
    ~ChmArchive();
    ChmArchive(const ChmArchive &) = delete;
    ChmArchive &operator=(const ChmArchive &) = delete;

    // The object's bytes; none when the file has no such object, states a
    // length it cannot hold, or it cannot be read whole. Paths start with
    // '/'; case does not matter.
    std::optional<QByteArray> read(const QString &path) const;
    bool contains(const QString &path) const;
    // Every ordinary file object, such as "/index.htm", each once, in the
    // directory's order.
    QStringList files() const { return files_; }

private:
    explicit ChmArchive(std::unique_ptr<MspackSystem> system);
    bool readDirectory();
    bool readResetTable();
    quint64 room(const mschmd_file &object) const;
    std::optional<QByteArray> extract(const mschmd_file &object) const;

    std::unique_ptr<MspackSystem> system_;
    mschm_decompressor *decoder_ = nullptr;
    mschmd_header *header_ = nullptr;
    // The objects by case-folded path; the first of a path named twice.
    QHash<QString, const mschmd_file *> objects_;
    QStringList files_;
    quint64 uncompressedSize_ = 0;
};

}  // namespace hhctrl
