/*
 * Starts a program with fork and execv, gives it standard input over a pipe or loopback
 * connection, and collects its output in files of a temporary directory. The constructor does the
 * launch; after that the waiting methods poll waitpid, /proc or a process descriptor while the
 * program runs. They share `ended_` and `status_`, which are set once the child has been reaped
 * and keep later calls from signalling its old process id. A test typically writes, waits for some
 * state, signals, and then calls finish to get the exit code and both streams.
 */
#include "ChildProcess.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr auto pollStep = std::chrono::milliseconds(10);
// Only a hung program takes this long.
constexpr int hangMilliseconds = 60000;

// Close-on-exec keeps this descriptor out of the program; the copy that dup2 puts on 1 or 2 does
// not carry the flag.
int openForOutput(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool openPipe(int (&fds)[2])
{
    return ::pipe2(fds, O_CLOEXEC) == 0;
}

// Fills `fds` like a pipe: [0] is the accepted end for the program, [1] the connecting end for the
// test. The port is left at 0, so the kernel picks a free one.
bool openResettingConnection(int (&fds)[2])
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const auto *generic = reinterpret_cast<sockaddr *>(&address);
    // getsockname writes the chosen port back into `address`, which `generic` points to, so the
    // connect below reaches this listener.
    bool ok = listener >= 0 && ::bind(listener, generic, length) == 0 && ::listen(listener, 1) == 0
              && ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) == 0;
    fds[1] = ok ? ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
    // The backlog completes the handshake, so connect returns before accept4 is called and one
    // thread can do both.
    ok = ok && fds[1] >= 0 && ::connect(fds[1], generic, length) == 0;
    fds[0] = ok ? ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) : -1;
    if (listener >= 0)
        ::close(listener);
    // Closed with no lingering, the connection is reset rather than ended.
    const linger abort{1, 0};
    return fds[0] >= 0 && ::setsockopt(fds[1], SOL_SOCKET, SO_LINGER, &abort, sizeof abort) == 0;
}

// Whether process `pid` holds a file in `folder` open for writing.
bool writingInto(const QByteArray &pid, const QByteArray &folder)
{
    // Each entry under fd is a link to the open file. An unnamed or deleted file still shows a
    // path in its folder, so the prefix test finds it too.
    const QString fds = QStringLiteral("/proc/%1/fd").arg(QString::fromLatin1(pid));
    for (const QString &fd : QDir(fds).entryList(QDir::Files | QDir::System)) {
        const QByteArray target = QFile::encodeName(QFile::symLinkTarget(fds + QLatin1Char('/') + fd));
        // The added slash keeps "/tmp/a" from matching "/tmp/ab/x"; `folder` therefore comes as an
        // absolute path without a trailing slash.
        if (!target.startsWith(folder + '/'))
            continue;
        QFile info(QStringLiteral("/proc/%1/fdinfo/%2").arg(QString::fromLatin1(pid), fd));
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : info.readAll().split('\n')) {
            // The flags are octal: 0100001 masked with O_ACCMODE gives 1, O_WRONLY, which counts;
            // 02100000 gives 0, O_RDONLY, which does not.
            if (line.startsWith("flags:") && (line.mid(6).trimmed().toUInt(nullptr, 8) & O_ACCMODE) != O_RDONLY)
                return true;
        }
    }
    return false;
}

}  // namespace

ChildProcess::ChildProcess(const QByteArray &program, const QByteArray &workingDirectory,
                           const QList<QByteArray> &arguments, std::set<int> closed, Input input)
    : program_(program)
{
    // A program that is gone must not take the test with it.
    std::signal(SIGPIPE, SIG_IGN);
    int pipeFds[2];  // the program's end, ours
    if (!(input == Input::Pipe ? openPipe(pipeFds) : openResettingConnection(pipeFds))) {
        ADD_FAILURE() << "no input channel";
        return;
    }
    const int out = openForOutput(streams_.filePath(QStringLiteral("out")));
    const int err = openForOutput(streams_.filePath(QStringLiteral("err")));
    // Built before the fork, since allocating memory in the child is not async-signal-safe. The
    // pointers refer to `program_` and `arguments`, which stay alive through execv.
    std::vector<char *> argv{const_cast<char *>(program_.constData())};
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);

    pid_ = ::fork();
    if (pid_ == 0) {
        // Only async-signal-safe calls from here on.
        const int wanted[3] = {pipeFds[0], out, err};
        for (int fd = 0; fd < 3; ++fd) {
            if (closed.count(fd))
                ::close(fd);
            else
                ::dup2(wanted[fd], fd);
        }
        // A test run in the background may have them ignored or blocked.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        for (const int number : {SIGINT, SIGTERM, SIGHUP})
            ::signal(number, SIG_DFL);
        // The folder changes first, so a relative program path is resolved against
        // `workingDirectory`. If either call fails, the child ends with 127, which finish reports
        // as the exit code.
        if (::chdir(workingDirectory.constData()) == 0)
            ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[0]);
    ::close(out);
    ::close(err);
    // The program's end was closed above: were it still open here, writing to a program that is
    // gone would fill the pipe and block instead of failing.
    input_ = pipeFds[1];
    if (pid_ < 0)
        ADD_FAILURE() << "cannot start " << program_.constData();
}

ChildProcess::~ChildProcess()
{
    // The blocking reap after SIGKILL leaves no zombie behind.
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        reap(0);
    }
    closeInput();
}

void ChildProcess::write(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    // A pipe may take part of the bytes, so the rest is offered again. An interrupted call is
    // repeated; another error, such as EPIPE from a program that is gone, ends the write silently.
    while (left > 0 && input_ >= 0) {
        const ssize_t n = ::write(input_, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        left -= n;
    }
}

void ChildProcess::closeInput()
{
    if (input_ >= 0)
        ::close(input_);
    // With -1 here a second close does nothing and write returns at once.
    input_ = -1;
}

void ChildProcess::signal(int number)
{
    // Once reaped, the id may belong to another process, and kill with -1 would reach every
    // process it may signal.
    if (pid_ > 0 && !ended_)
        ::kill(pid_, number);
}

// Takes 0 to block until the end or WNOHANG to look once. After the one successful waitpid,
// `status_` stays as it is and later calls return true at once.
bool ChildProcess::reap(int options)
{
    if (!ended_ && ::waitpid(pid_, &status_, options) == pid_)
        ended_ = true;
    return ended_;
}

bool ChildProcess::runsAfter(int milliseconds)
{
    // Time is counted in steps: 25 ms means three sleeps of 10 ms. With 0 the program is just
    // checked once.
    for (int waited = 0; waited < milliseconds; waited += int(pollStep.count())) {
        if (reap(WNOHANG))
            return false;
        std::this_thread::sleep_for(pollStep);
    }
    return !reap(WNOHANG);
}

bool ChildProcess::waitUntil(const std::function<bool()> &done)
{
    for (int waited = 0; waited < hangMilliseconds; waited += int(pollStep.count())) {
        // The end is checked before `done`, so a program that has ended gives false even if the
        // condition would hold by now.
        if (reap(WNOHANG))
            return false;
        if (done())
            return true;
        std::this_thread::sleep_for(pollStep);
    }
    return false;
}

bool ChildProcess::catches(int number)
{
    const QString status = QStringLiteral("/proc/%1/status").arg(pid_);
    return waitUntil([&] {
        QFile file(status);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray &line : file.readAll().split('\n')) {
            // SigCgt is a hexadecimal mask with signal n at bit n - 1. For SIGTERM, 15, the mask
            // 4002 shifted right by 14 leaves 1, so it is caught.
            if (line.startsWith("SigCgt:") && (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (number - 1) & 1))
                return true;
        }
        return false;
    });
}

bool ChildProcess::writesInto(const QByteArray &folder)
{
    return waitUntil([&] { return writingInto(QByteArray::number(pid_), folder); });
}

bool ChildProcess::readable(int fd)
{
    // Nothing more will come from a program that has ended, so this looks once without waiting.
    if (pid_ <= 0 || ended_)
        return ::poll(std::array{pollfd{fd, POLLIN, 0}}.data(), 1, 0) == 1;
    // The process's own descriptor turns readable when it ends, so a program
    // that died is noticed at once rather than after the hang limit. (Called
    // directly: glibc 2.36's declaration lacks C linkage for C++.)
    const int process = int(::syscall(SYS_pidfd_open, pid_, 0));
    // If pidfd_open failed, the -1 is ignored by poll and just the time limit remains. When both
    // turn readable together, the result below still goes by `fd` alone.
    std::array waits{pollfd{fd, POLLIN, 0}, pollfd{process, POLLIN, 0}};
    int ready;
    do
        ready = ::poll(waits.data(), waits.size(), hangMilliseconds);
    while (ready < 0 && errno == EINTR);
    if (process >= 0)
        ::close(process);
    return ready > 0 && (waits[0].revents & POLLIN);
}

int processesWritingInto(const QByteArray &folder)
{
    int count = 0;
    for (const QString &process : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        // Process folders in /proc have numeric names; others such as "self" are passed over. A
        // process counts once however many files it writes there.
        process.toInt(&number);
        if (number && writingInto(process.toLatin1(), folder))
            ++count;
    }
    return count;
}

QByteArray ChildProcess::output() const
{
    // Opened anew by path, so reading does not move the offset the program writes at.
    return contents(streams_.filePath(QStringLiteral("out")));
}

ChildRun ChildProcess::finish()
{
    // A program that could not be started gives the default result, with exit code -1.
    if (pid_ <= 0)
        return {};
    // The input is still open during this wait, so a program that reads to the end of its input
    // needs closeInput first. runsAfter also reaps it and so fills `status_`.
    if (runsAfter(hangMilliseconds)) {
        ADD_FAILURE() << program_.constData() << " hangs";
        ::kill(pid_, SIGKILL);
        reap(0);
    }
    closeInput();
    return {WIFEXITED(status_) ? WEXITSTATUS(status_) : -1, output(),
            contents(streams_.filePath(QStringLiteral("err")))};
}
