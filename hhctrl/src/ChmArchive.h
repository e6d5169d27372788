#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct chmFile;

namespace hhctrl {

// A compiled help file opened through chmlib; closed with the object.
class ChmArchive {
public:
    // Null when the file is missing, is no compiled help file, or states
    // lengths for its compressed data that it cannot hold.
    static std::unique_ptr<ChmArchive> open(const QString &fileName);

    // The object's bytes; none when the file has no such object, states a
    // length it cannot hold, or it cannot be read whole. Paths start with
    // '/'; case does not matter.
    std::optional<QByteArray> read(const QString &path) const;
    bool contains(const QString &path) const;
    // Every ordinary file object, such as "/index.htm", each once: a
    // directory that leads back into itself ends the listing.
    QStringList files() const;

private:
    struct Closer {
        void operator()(chmFile *file) const;
    };
    ChmArchive(chmFile *file, quint64 fileSize) : file_(file), fileSize_(fileSize) {}
    bool readResetTable();

    std::unique_ptr<chmFile, Closer> file_;
    quint64 fileSize_;
    quint64 uncompressedSize_ = 0;
};

}  // namespace hhctrl
