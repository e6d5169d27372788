#include "FileList.h"

#include "FileDescriptor.h"
#include "FileNames.h"
#include "WavSummary.h"

#include <QTreeWidget>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

namespace {

enum Column { FileColumn, FormatColumn, PathColumn, LengthColumn, SizeColumn };

// The framework's file-open error.
class EFOpenError : public std::runtime_error {
public:
    EFOpenError(const QString &path, int error)
        : std::runtime_error(
            QStringLiteral("Cannot open file \"%1\". %2")
                .arg(path, error ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("Not a regular file"))
                .toStdString())
    {}
};

platform::RegularFile openFile(const QString &path)
{
    return platform::openRegularFile(platform::FileNames::toNative(path).constData());
}

// Bytes past the end of a short file, or past a failed read, are missing.
QByteArray readStart(int fd, int count)
{
    QByteArray bytes(count, '\0');
    bytes.truncate(qsizetype(std::max(0LL, platform::readFullyAt(fd, bytes.data(), size_t(count), 0))));
    return bytes;
}

uint64_t sizeOf(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) == 0 ? uint64_t(status.st_size) : 0;
}

}  // namespace

FileList::FileList(QTreeWidget &view) : view_(view)
{}

void FileList::add(const QStringList &paths)
{
    for (const QString &path : paths)
        addOne(path);
}

void FileList::addOne(const QString &path)
{
    const platform::RegularFile file = openFile(path);
    if (!file.fd.valid())
        throw EFOpenError(path, file.error);
    appendRow(path, file.fd.get());
}

bool FileList::addFound(const QString &path)
{
    const platform::RegularFile file = openFile(path);
    if (file.fd.valid())
        appendRow(path, file.fd.get());
    return file.fd.valid();
}

void FileList::appendRow(const QString &path, int fd)
{
    const auto header = WavSummary::Header::of(readStart(fd, WavSummary::headerSize), fd);
    const qsizetype slash = path.lastIndexOf(u'/');
    auto *row = new QTreeWidgetItem;
    row->setText(FileColumn, path.mid(slash + 1));
    row->setText(FormatColumn, WavSummary::formatText(header));
    row->setText(PathColumn, path.left(slash + 1));
    row->setText(LengthColumn, WavSummary::lengthText(header));
    row->setText(SizeColumn, WavSummary::sizeText(sizeOf(fd)));
    view_.addTopLevelItem(row);
}

void FileList::deleteSelected()
{
    qDeleteAll(view_.selectedItems());
}

void FileList::clear()
{
    view_.clear();
}

bool FileList::isEmpty() const
{
    return view_.topLevelItemCount() == 0;
}

int FileList::count() const
{
    return view_.topLevelItemCount();
}

QString FileList::sourcePath(int row) const
{
    const QTreeWidgetItem *item = view_.topLevelItem(row);
    return item->text(PathColumn) + item->text(FileColumn);
}

void FileList::removeTop()
{
    delete view_.takeTopLevelItem(0);
}
