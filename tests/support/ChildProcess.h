#pragma once

// A program of ours started as a child with its arguments as raw bytes (file
// names need not be UTF-8), standard input on a pipe or connection the test
// holds, standard output and error collected in files, and any of descriptors
// 0 to 2 closed if asked. It gets the test's environment, and SIGINT, SIGTERM
// and SIGHUP with their default actions, as from an interactive shell.

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <set>

#include <sys/types.h>

struct ChildRun {
    int exitCode = -1;  // -1 when a signal ended the program
    QByteArray out;
    QByteArray err;
};

// How many processes hold a file in `folder` open for writing: outputs under
// way, named or unnamed.
int processesWritingInto(const QByteArray &folder);

class ChildProcess {
public:
    enum class Input {
        Pipe,
        // A loopback TCP connection: closing the test's side resets it, and
        // reading fails (ECONNRESET).
        ResetOnClose
    };

    ChildProcess(const QByteArray &program, const QByteArray &workingDirectory, const QList<QByteArray> &arguments,
                 std::set<int> closed = {}, Input input = Input::Pipe);
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // Blocks until the program has taken it all (or is gone).
    void write(const QByteArray &bytes);
    void closeInput();
    void signal(int number);
    // Whether the program is still running after `milliseconds`.
    bool runsAfter(int milliseconds);
    // Waits until `done` holds while the program runs; false when it ended
    // first or hangs.
    bool waitUntil(const std::function<bool()> &done);
    // Waits until the program has a handler of its own for `number` (as the
    // kernel lists it), so that a signal sent then is the program's to
    // handle; false when it ended first.
    bool catches(int number);
    // Waits until the program holds a file in `folder` open for writing (an
    // output under way, named or unnamed); false when it ended first.
    bool writesInto(const QByteArray &folder);
    // Waits until `fd` has something to read; false when the program ended
    // with nothing there, or hangs. What came before the end still counts.
    bool readable(int fd);
    // What the program has written to its standard output so far.
    QByteArray output() const;
    // Waits for the end (a hung program is killed and counts as a failure);
    // closes the input only then.
    ChildRun finish();

private:
    bool reap(int options);

    QByteArray program_;
    QTemporaryDir streams_;
    pid_t pid_ = -1;
    int input_ = -1;
    int status_ = 0;
    bool ended_ = false;
};
