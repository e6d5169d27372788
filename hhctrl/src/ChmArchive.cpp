#include "ChmArchive.h"

#include <QFile>

#include <chm_lib.h>

namespace hhctrl {

namespace {

// Larger objects are taken for damage rather than allocated.
constexpr LONGUINT64 kMaxObjectSize = 64u * 1024u * 1024u;

int collectFile(chmFile *, chmUnitInfo *unit, void *context)
{
    static_cast<QStringList *>(context)->append(QString::fromUtf8(unit->path));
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
    return std::unique_ptr<ChmArchive>(new ChmArchive(file));
}

std::optional<QByteArray> ChmArchive::read(const QString &path) const
{
    chmUnitInfo unit{};
    if (chm_resolve_object(m_file.get(), path.toUtf8().constData(), &unit) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    if (unit.length > kMaxObjectSize)
        return std::nullopt;
    QByteArray data(static_cast<qsizetype>(unit.length), Qt::Uninitialized);
    if (unit.length == 0)
        return data;
    const LONGINT64 got = chm_retrieve_object(m_file.get(), &unit, reinterpret_cast<unsigned char *>(data.data()), 0,
                                              static_cast<LONGINT64>(unit.length));
    if (got != static_cast<LONGINT64>(unit.length))
        return std::nullopt;
    return data;
}

bool ChmArchive::contains(const QString &path) const
{
    chmUnitInfo unit{};
    return chm_resolve_object(m_file.get(), path.toUtf8().constData(), &unit) == CHM_RESOLVE_SUCCESS;
}

QStringList ChmArchive::files() const
{
    QStringList paths;
    chm_enumerate(m_file.get(), CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, collectFile, &paths);
    return paths;
}

}  // namespace hhctrl
