/*
 * Starts an X server and a window manager as child processes and tells their display once both are
 * up. The constructor runs startServer first, since startManager needs the display_ it sets; if
 * either fails, display_ ends up empty and failure_ holds the reason. type() hands xdotool no
 * display, so the caller must have put display() into its own DISPLAY variable before.
 */
#include "X11Session.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char **environ;

namespace {

constexpr int startMilliseconds = 20000;

// Starts `program` (found on PATH) with `arguments` and the test's
// environment plus `variables`; descriptor `extra`, when given, is passed on
// as the child's descriptor 3.
pid_t spawn(const QString &program, const QStringList &arguments, const QList<QByteArray> &variables = {},
            int extra = -1)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return -1;
    std::vector<QByteArray> bytes{QFile::encodeName(path)};
    for (const QString &argument : arguments)
        bytes.push_back(argument.toLocal8Bit());
    // The pointers lead into `bytes` and `environment`, so both must stay alive and unchanged
    // until posix_spawn returns.
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    QList<QByteArray> environment = variables;
    std::vector<char *> envp;
    for (char **variable = environ; *variable; ++variable)
        envp.push_back(*variable);
    for (QByteArray &variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The servers' chatter is not the test's output.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The copy made by dup2 lacks the close-on-exec flag, so descriptor 3 stays open in the child
    // while the pipe's own ends close.
    if (extra >= 0)
        posix_spawn_file_actions_adddup2(&actions, extra, 3);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void end(pid_t pid)
{
    // kill() takes -1 as every process it may signal and 0 as the caller's own group, so a child
    // that never started must not get there.
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

bool runs(pid_t pid)
{
    // With WNOHANG, 0 means still running; an ended child is reaped here and gives its pid.
    return ::waitpid(pid, nullptr, WNOHANG) == 0;
}

}  // namespace

X11Session::X11Session()
{
    if (!folder_.isValid())
        failure_ = QStringLiteral("no temporary folder");
    else if (startServer() && !startManager())
        display_.clear();
}

X11Session::~X11Session()
{
    // The manager is a client of the server, so it goes first.
    end(manager_);
    end(server_);
}

bool X11Session::startServer()
{
    // The server picks a free display and writes its number to descriptor 3.
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        failure_ = QStringLiteral("no pipe");
        return false;
    }
    server_ = spawn(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("3"), QStringLiteral("-screen"), QStringLiteral("0"),
                     QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")},
                    {}, pipe[1]);
    ::close(pipe[1]);
    // The parent's writing end is closed by now: if the server dies, read() meets the end of the
    // pipe and the loop stops early. The time limit holds for each byte awaited.
    QByteArray number;
    pollfd readable{pipe[0], POLLIN, 0};
    char c = 0;
    while (server_ > 0 && ::poll(&readable, 1, startMilliseconds) == 1 && ::read(pipe[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(pipe[0]);
    if (number.isEmpty()) {
        failure_ = server_ > 0 ? QStringLiteral("Xvfb gave no display") : QStringLiteral("Xvfb not found");
        return false;
    }
    display_ = ':' + number;
    return true;
}

bool X11Session::startManager()
{
    // The manager's files stay in the session's folder; it says it is up by
    // creating `ready` once it manages the screen.
    const QString ready = folder_.filePath(QStringLiteral("ready"));
    const QByteArray folder = QFile::encodeName(folder_.path());
    manager_ =
        spawn(QStringLiteral("openbox"),
              {QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("touch '%1'").arg(ready)},
              {"DISPLAY=" + display_, "XDG_CACHE_HOME=" + folder, "XDG_CONFIG_HOME=" + folder});
    const QDeadlineTimer deadline(startMilliseconds);
    while (manager_ > 0 && runs(manager_) && !QFile::exists(ready) && !deadline.hasExpired())
        QThread::msleep(20);
    // The file decides, not the reason the loop ended: the loop doesn't look at it again once the
    // manager has exited.
    if (QFile::exists(ready))
        return true;
    failure_ = manager_ > 0 ? QStringLiteral("openbox did not start") : QStringLiteral("openbox not found");
    return false;
}

bool X11Session::type(const QStringList &actions) const
{
    // Waits for xdotool to exit; that the window has handled the keys is for the caller to await.
    return QProcess::execute(QStringLiteral("xdotool"), actions) == 0;
}
