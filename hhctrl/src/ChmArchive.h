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
    // Null when the file is missing or is no compiled help file.
    static std::unique_ptr<ChmArchive> open(const QString &fileName);

    // The object's bytes; none when the file has no such object or it cannot
    // be read whole. Paths start with '/'; case does not matter.
    std::optional<QByteArray> read(const QString &path) const;
    bool contains(const QString &path) const;
    // Every ordinary file object, such as "/index.htm".
    QStringList files() const;

private:
    struct Closer {
        void operator()(chmFile *file) const;
    };
    explicit ChmArchive(chmFile *file) : m_file(file) {}

    std::unique_ptr<chmFile, Closer> m_file;
};

}  // namespace hhctrl
