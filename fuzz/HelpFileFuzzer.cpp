// libFuzzer's input taken for a help file and read as the help window reads
// it: opening (system data, contents, index, context map, default page),
// the mapped pages and the full-text search, which reads every page.

#include "HelpFile.h"
#include "PageSearch.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The engine opens files by name: each input is written to the same one.
const QString &inputFile()
{
    static const QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("input.chm"));
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The sitemaps and pages are read as rich text, which wants the GUI.
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QFile input(inputFile());
    if (!input.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || input.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort();
    input.close();

    const auto file = hhctrl::HelpFile::open(inputFile());
    if (!file)
        return 0;
    for (const quint32 number : {0u, 1000u, 1001u})
        file->readText(file->pageForContext(number));
    hhctrl::PageSearch(*file).find(QStringLiteral("the page"));
    return 0;
}
