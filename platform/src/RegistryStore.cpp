#include "RegistryStore.h"

#include "FileDescriptor.h"
#include "Registry.h"
#include "RegistryFormat.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

enum class Action { Read, Write, Lock, CreateFolder };

[[noreturn]] void raise(Action action, const QString &path, int error)
{
    static const char *const phrases[] = {"read the registry file", "write the registry file", "lock the registry file",
                                          "create the registry folder"};
    throw RegistryError(QStringLiteral("Cannot %1 \"%2\": %3")
                            .arg(QLatin1StringView(phrases[static_cast<int>(action)]), path,
                                 QString::fromLocal8Bit(std::strerror(error)))
                            .toStdString());
}

// nullopt when the file does not exist.
std::optional<QByteArray> readWholeFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    FileDescriptor file(retryOnInterrupt([&] { return ::open(name.constData(), O_RDONLY | O_CLOEXEC); }));
    if (!file.valid()) {
        if (errno == ENOENT)
            return std::nullopt;
        raise(Action::Read, path, errno);
    }
    QByteArray bytes;
    char chunk[16384];
    for (;;) {
        const ssize_t count = retryOnInterrupt([&] { return ::read(file.get(), chunk, sizeof chunk); });
        if (count < 0)
            raise(Action::Read, path, errno);
        if (count == 0)
            return bytes;
        bytes.append(chunk, count);
    }
}

// 0, or the errno of the failure.
int writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t count =
            retryOnInterrupt([&] { return ::write(fd, bytes.constData() + done, bytes.size() - done); });
        if (count < 0)
            return errno;
        done += count;
    }
    return 0;
}

// Makes the rename of `path` itself durable.
void syncFolderOf(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).path());
    FileDescriptor dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid() || ::fsync(dir.get()) != 0)
        raise(Action::Write, path, errno);
}

// A temporary file beside the target, flushed to disk, then renamed over it.
void replaceAtomically(const QString &path, const QByteArray &bytes)
{
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!file.valid())
        raise(Action::Write, path, errno);
    int error = writeAll(file.get(), bytes);
    if (!error && ::fsync(file.get()) != 0)
        error = errno;
    if (const int closeError = file.close(); !error)
        error = closeError;
    if (!error && ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0)
        error = errno;
    if (error) {
        ::unlink(temporary.constData());
        raise(Action::Write, path, error);
    }
    syncFolderOf(path);
}

// Creates missing folders private to the user.
void makeFolder(const QString &folder)
{
    struct stat info {};
    const QByteArray name = QFile::encodeName(folder);
    if (::stat(name.constData(), &info) == 0) {
        if (!S_ISDIR(info.st_mode))
            raise(Action::CreateFolder, folder, ENOTDIR);
        return;
    }
    const QString parent = QFileInfo(folder).path();
    if (parent != folder)
        makeFolder(parent);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        raise(Action::CreateFolder, folder, errno);
}

class ExclusiveLock {
public:
    explicit ExclusiveLock(const QString &lockPath)
        : file_(::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (!file_.valid())
            raise(Action::Lock, lockPath, errno);
        if (retryOnInterrupt([&] { return ::flock(file_.get(), LOCK_EX); }) != 0)
            raise(Action::Lock, lockPath, errno);
    }

private:
    FileDescriptor file_;  // closing it releases the lock
};

}  // namespace

RegistryStore::RegistryStore(QString hivePath) : hivePath_(std::move(hivePath))
{}

RegistryHive RegistryStore::read() const
{
    const std::optional<QByteArray> bytes = readWholeFile(hivePath_);
    return bytes ? regformat::parse(*bytes).hive : RegistryHive{};
}

void RegistryStore::update(const std::function<void(RegistryHive &)> &change) const
{
    makeFolder(QFileInfo(hivePath_).path());
    const ExclusiveLock lock(hivePath_ + QLatin1String(".lock"));
    const std::optional<QByteArray> bytes = readWholeFile(hivePath_);
    regformat::ParsedHive parsed = bytes ? regformat::parse(*bytes) : regformat::ParsedHive{};
    if (!parsed.problem.isEmpty()) {
        const QString asideName = hivePath_ + QLatin1String(".bad");
        replaceAtomically(asideName, *bytes);
        qWarning().noquote() << "The registry file" << hivePath_
                             << "could not be read (" + parsed.problem + "); it was kept as" << asideName
                             << "and replaced.";
    }
    change(parsed.hive);
    replaceAtomically(hivePath_, regformat::serialize(parsed.hive));
}

}  // namespace platform
