#include "FileList.h"

#include "FileNames.h"
#include "WavSummary.h"

#include <QTreeWidget>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum Column { FileColumn, FormatColumn, PathColumn, LengthColumn, SizeColumn };

// The framework's file-open error.
class EFOpenError : public std::runtime_error {
public:
    EFOpenError(const QString &path, int error)
        : std::runtime_error(QStringLiteral("Cannot open file \"%1\". %2")
                                 .arg(path, QString::fromLocal8Bit(std::strerror(error)))
                                 .toStdString())
    {}
};

class OpenFile {
public:
    explicit OpenFile(const QString &path)
        : fd_(::open(platform::FileNames::toNative(path).constData(), O_RDONLY | O_CLOEXEC))
    {
        if (fd_ < 0)
            throw EFOpenError(path, errno);
    }
    ~OpenFile() { ::close(fd_); }
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;

    QByteArray readStart(int count) const
    {
        QByteArray bytes(count, '\0');
        qsizetype filled = 0;
        while (filled < count) {
            const ssize_t got = ::pread(fd_, bytes.data() + filled, size_t(count - filled), filled);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            filled += got;
        }
        bytes.truncate(filled);
        return bytes;
    }

    uint64_t size() const
    {
        struct stat status {};
        return ::fstat(fd_, &status) == 0 ? uint64_t(status.st_size) : 0;
    }

private:
    int fd_;
};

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
    const OpenFile file(path);
    const auto header = WavSummary::Header::parse(file.readStart(WavSummary::headerSize));
    const qsizetype slash = path.lastIndexOf(u'/');
    auto *row = new QTreeWidgetItem;
    row->setText(FileColumn, path.mid(slash + 1));
    row->setText(FormatColumn, WavSummary::formatText(header));
    row->setText(PathColumn, path.left(slash + 1));
    row->setText(LengthColumn, WavSummary::lengthText(header));
    row->setText(SizeColumn, WavSummary::sizeText(file.size()));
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
