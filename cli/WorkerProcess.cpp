/*
 * Starts a copy of this program with one end of a socket pair as its standard input, sends jobs
 * down the other end and turns the lines that come back into signals. The closing of the socket
 * leads to reap(), which collects the exit status once and resets pid_, so that later calls to
 * terminate() or reap() do nothing.
 */
#include "WorkerProcess.h"

#include "LineChannel.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>
#include <vector>

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Owns what posix_spawn needs and releases it however the start goes.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    explicit SpawnSetup(int socket)
    {
        posix_spawn_file_actions_init(&actions);
        // dup2 clears close-on-exec on the copy, so the socket survives exec as standard input
        // only.
        posix_spawn_file_actions_adddup2(&actions, socket, STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
        posix_spawnattr_init(&attributes);
        // Our blocked signals are no worker's. Our handlers end at exec, and
        // what our caller ignores (SIGINT for `cmd &`) the worker ignores
        // too: the batch stops or goes on as a whole.
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup &) = delete;
    SpawnSetup &operator=(const SpawnSetup &) = delete;
};

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

std::unique_ptr<WorkerProcess> WorkerProcess::start(const QByteArray &program, const QList<QByteArray> &arguments,
                                                    QString &error)
{
    int sockets[2];  // ours, the worker's
    // Close-on-exec keeps these ends out of other workers; a copy held there would hide the
    // closing of the socket.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
        error = errorText(errno);
        return nullptr;
    }
    platform::FileDescriptor ours(sockets[0]);
    // Closed here on return, so that our process keeps no copy and the worker's end shows as a
    // closed channel.
    const platform::FileDescriptor theirs(sockets[1]);
    QList<QByteArray> line{program, QByteArrayLiteral("--worker")};
    line += arguments;
    std::vector<char *> argv;
    // argv points into the strings of line, which must stay unchanged until the spawn.
    for (QByteArray &argument : line)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const SpawnSetup setup(theirs.get());
    pid_t pid = -1;
    // posix_spawn returns its error instead of setting errno.
    if (const int failed =
            ::posix_spawn(&pid, "/proc/self/exe", &setup.actions, &setup.attributes, argv.data(), environ)) {
        error = errorText(failed);
        return nullptr;
    }
    return std::unique_ptr<WorkerProcess>(new WorkerProcess(pid, std::move(ours)));
}

WorkerProcess::WorkerProcess(pid_t pid, platform::FileDescriptor socket)
    : pid_(pid)
    , channel_(std::make_unique<LineChannel>(std::move(socket)))
{
    connect(channel_.get(), &LineChannel::received, this, &WorkerProcess::take);
    connect(channel_.get(), &LineChannel::closed, this, &WorkerProcess::onClosed);
}

WorkerProcess::~WorkerProcess()
{
    // With its end of the socket closed, an idle worker ends; a busy one
    // aborts its file first.
    channel_.reset();
    // Waits only after the socket is closed: an idle worker would otherwise keep waiting for a
    // job, and we for it.
    reap();
}

bool WorkerProcess::send(const WorkerJob &job)
{
    return channel_->send(toJsonLine(job));
}

void WorkerProcess::terminate()
{
    // After reap() pid_ is -1, and kill with -1 would signal every process we may signal.
    if (pid_ > 0)
        ::kill(pid_, SIGTERM);
}

void WorkerProcess::take(const QByteArray &line)
{
    if (const std::optional<FileEvent> event = fileEventFromJson(line))
        emit reported(*event);
}

void WorkerProcess::onClosed()
{
    emit ended(reap());
}

QString WorkerProcess::reap()
{
    if (pid_ <= 0)
        return {};
    int status = 0;
    // Cleared before the wait, since a collected pid may be reused by another process.
    const pid_t pid = std::exchange(pid_, -1);
    if (platform::retryOnInterrupt([&] { return ::waitpid(pid, &status, 0); }) != pid)
        return QStringLiteral("lost");
    if (WIFSIGNALED(status))
        return QStringLiteral("killed by signal %1").arg(WTERMSIG(status));
    return QStringLiteral("ended with exit status %1").arg(WEXITSTATUS(status));
}
