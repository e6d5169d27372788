/*
 * Keeps the file list in a tree widget, with no copy beside it: the view's items hold the texts
 * and the order, and queries read them back. read() turns a path into a FileRow without touching
 * the view, append() makes items from rows, and add() chains the two path by path, so rows added
 * before a failure stay.
 */
#include "FileList.h"

#include "FileDescriptor.h"
#include "FileNames.h"
#include "WavSummary.h"

#include <QTreeWidget>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace {

// The order matches the header labels and yieldingColumn in FileListView.cpp; a change here has to
// be made there too.
enum Column { FileColumn, FormatColumn, PathColumn, LengthColumn, SizeColumn };
constexpr int subfolderRole = Qt::UserRole;

// Bytes past the end of a short file, or past a failed read, are missing.
QByteArray readStart(int fd, int count)
{
    QByteArray bytes(count, '\0');
    // A negative result counts as 0 and leaves an empty array; 10 bytes read of 100 asked for
    // leave 10, without the zero filler.
    bytes.truncate(qsizetype(std::max(0LL, platform::readFullyAt(fd, bytes.data(), size_t(count), 0))));
    return bytes;
}

uint64_t sizeOf(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) == 0 ? uint64_t(status.st_size) : 0;
}

}  // namespace

EFOpenError::EFOpenError(const QString &path, int error)
    : std::runtime_error(
        QStringLiteral("Cannot open file \"%1\". %2")
            .arg(path, error ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("Not a regular file"))
            .toStdString())
{}

FileList::FileList(QTreeWidget &view) : view_(view)
{}

std::optional<FileRow> FileList::read(const QString &path, int &error)
{
    const platform::RegularFile file = platform::openRegularFile(platform::FileNames::toNative(path).constData());
    if (!file.fd.valid()) {
        error = file.error;
        return std::nullopt;
    }
    const int fd = file.fd.get();
    const auto header = WavSummary::Header::of(readStart(fd, WavSummary::headerSize), fd);
    // "/a/b/c.wav" has its last slash at 4, which gives "c.wav" and "/a/b/"; the folder keeps the
    // slash because sourcePath() joins the two without adding one. With no slash the index is -1
    // and the folder is empty.
    const qsizetype slash = path.lastIndexOf(u'/');
    return FileRow{path.mid(slash + 1),
                   WavSummary::formatText(header),
                   path.left(slash + 1),
                   WavSummary::lengthText(header),
                   WavSummary::sizeText(sizeOf(fd)),
                   {}};
}

void FileList::add(const QStringList &paths)
{
    for (const QString &path : paths) {
        int error = 0;
        const std::optional<FileRow> row = read(path, error);
        if (!row)
            throw EFOpenError(path, error);
        append({*row});
    }
}

void FileList::append(const QList<FileRow> &rows)
{
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    for (const FileRow &row : rows) {
        auto *item = new QTreeWidgetItem;
        item->setText(FileColumn, row.name);
        item->setText(FormatColumn, row.format);
        item->setText(PathColumn, row.folder);
        item->setText(LengthColumn, row.length);
        item->setText(SizeColumn, row.size);
        item->setData(FileColumn, subfolderRole, row.subfolder);
        items << item;
    }
    // One insertion for the lot: the view lays out once.
    view_.addTopLevelItems(items);
}

void FileList::deleteSelected()
{
    // Deleting an item also takes it out of the tree; selectedItems() returned a separate list, so
    // the loop is not disturbed.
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

QString FileList::subfolder(int row) const
{
    return view_.topLevelItem(row)->data(FileColumn, subfolderRole).toString();
}

int FileList::currentRow() const
{
    const QList<QTreeWidgetItem *> selected = view_.selectedItems();
    if (!selected.isEmpty())
        return view_.indexOfTopLevelItem(selected.first());
    return isEmpty() ? -1 : 0;
}

void FileList::removeTop()
{
    // The view gives up ownership of the item, hence the delete; an empty list yields null, which
    // delete ignores.
    delete view_.takeTopLevelItem(0);
}
