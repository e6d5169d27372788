#include "RegistryStore.h"

#include "AtomicFile.h"
#include "FileDescriptor.h"
#include "Registry.h"
#include "RegistryFormat.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

enum class Action { Read, Write, Lock, CreateFolder };

// How long a writer waits for another program's lock before it gives up.
constexpr auto lockWait = std::chrono::seconds(2);

[[noreturn]] void raise(Action action, const QString &path, const QString &reason)
{
    static const char *const phrases[] = {"read the registry file", "write the registry file", "lock the registry file",
                                          "create the registry folder"};
    throw RegistryError(QStringLiteral("Cannot %1 \"%2\": %3")
                            .arg(QLatin1StringView(phrases[static_cast<int>(action)]), path, reason)
                            .toStdString());
}

[[noreturn]] void raise(Action action, const QString &path, int error)
{
    raise(action, path, QString::fromLocal8Bit(std::strerror(error)));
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

// Writers make their temporary files only under the lock, so one that is
// there while we hold it was left by a writer that was killed.
void removeLeftTemporaries(const QString &path)
{
    const QByteArray target = QFile::encodeName(path);
    const QDir folder = QFileInfo(path).dir();
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (AtomicFile::isLeftTemporary(target.toStdString(), QFile::encodeName(name).toStdString()))
            ::unlink(QFile::encodeName(folder.filePath(name)).constData());
    }
}

// The new content, on disk before it has the hive's name, new or replacing:
// private to the user.
void replaceAtomically(const QString &path, const QByteArray &bytes)
{
    const std::string target = QFile::encodeName(path).toStdString();
    AtomicFile file(target, 0600);
    int error = file.openError();
    if (!error)
        error = writeAll(file.fd(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (!error)
        error = file.commitSynced();
    if (error)
        raise(Action::Write, path, error);
    // Settings are few and precious: their rename is made durable now, and
    // the write stands whatever that gives.
    if (const int syncError = syncFolderOf(target); syncError != 0)
        qWarning().noquote() << "The registry file" << path << "was written, but its folder could not be synced:"
                             << QString::fromLocal8Bit(std::strerror(syncError));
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

// A blocking wait for the lock that gives up after lockWait. The wait runs
// on a helper thread, so that it stays in the kernel's queue of waiters (a
// writer that takes the lock again and again is never outrun by polling).
// Given up, the helper lets go of the lock as soon as it gets it.
class LockWait {
public:
    explicit LockWait(FileDescriptor file) : file_(std::move(file)) {}

    static FileDescriptor take(FileDescriptor file, const QString &hivePath)
    {
        auto wait = std::make_shared<LockWait>(std::move(file));
        try {
            std::thread([wait] { wait->block(); }).detach();
        } catch (const std::system_error &error) {
            raise(Action::Lock, hivePath, error.code().value());
        }
        std::unique_lock guard(wait->lock_);
        if (!wait->decided_.wait_for(guard, lockWait, [&wait] { return wait->done_; })) {
            wait->abandoned_ = true;
            raise(Action::Lock, hivePath,
                  QStringLiteral("another program has kept it locked for %1 seconds")
                      .arg(std::chrono::duration_cast<std::chrono::seconds>(lockWait).count()));
        }
        if (wait->error_)
            raise(Action::Lock, hivePath, wait->error_);
        return std::move(wait->file_);
    }

private:
    void block()
    {
        const int result = retryOnInterrupt([this] { return ::flock(file_.get(), LOCK_EX); });
        const std::lock_guard guard(lock_);
        error_ = result == 0 ? 0 : errno;
        done_ = true;
        if (abandoned_)
            (void)file_.close();
        decided_.notify_all();
    }

    std::mutex lock_;
    std::condition_variable decided_;
    FileDescriptor file_;
    int error_ = 0;
    bool done_ = false;
    bool abandoned_ = false;
};

// Held for one write; waits for another program's lock a bounded time, so
// that one that never lets go cannot hold up the window's start or close.
class ExclusiveLock {
public:
    ExclusiveLock(const QString &lockPath, const QString &hivePath)
        : file_(::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (!file_.valid())
            raise(Action::Lock, lockPath, errno);
        if (retryOnInterrupt([this] { return ::flock(file_.get(), LOCK_EX | LOCK_NB); }) == 0)
            return;
        if (errno != EWOULDBLOCK)
            raise(Action::Lock, lockPath, errno);
        file_ = LockWait::take(std::move(file_), hivePath);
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
    const ExclusiveLock lock(hivePath_ + QLatin1String(".lock"), hivePath_);
    removeLeftTemporaries(hivePath_);
    removeLeftTemporaries(hivePath_ + QLatin1String(".bad"));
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
