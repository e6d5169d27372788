#pragma once

// wavforge-cli started as a child with its arguments as raw bytes (file names
// need not be UTF-8), standard input on a pipe or connection the test holds, standard output
// and error collected in files, and any of descriptors 0 to 2 closed if asked.

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>

#include <set>

#include <sys/types.h>

struct CliRun {
    int exitCode = -1;  // -1 when a signal ended the program
    QByteArray out;
    QByteArray err;
};

// How many processes hold a file in `folder` open for writing: outputs under
// way, named or unnamed.
int processesWritingInto(const QByteArray &folder);

class CliProcess {
public:
    enum class Input {
        Pipe,
        // A loopback TCP connection: closing the test's side resets it, and
        // reading fails (ECONNRESET).
        ResetOnClose
    };

    CliProcess(const QByteArray &workingDirectory, const QList<QByteArray> &arguments, std::set<int> closed = {},
               Input input = Input::Pipe);
    ~CliProcess();
    CliProcess(const CliProcess &) = delete;
    CliProcess &operator=(const CliProcess &) = delete;

    // Blocks until the program has taken it all (or is gone).
    void write(const QByteArray &bytes);
    void closeInput();
    void signal(int number);
    // Whether the program is still running after `milliseconds`.
    bool runsAfter(int milliseconds);
    // Waits until the program has a handler of its own for `number` (as the
    // kernel lists it), so that a signal sent then is the program's to
    // handle; false when it ended first.
    bool catches(int number);
    // Waits until the program holds a file in `folder` open for writing (an
    // output under way, named or unnamed); false when it ended first.
    bool writesInto(const QByteArray &folder);
    // Waits for the end (a hung program is killed and counts as a failure);
    // closes the input only then.
    CliRun finish();

private:
    bool reap(int options);

    QTemporaryDir streams_;
    pid_t pid_ = -1;
    int input_ = -1;
    int status_ = 0;
    bool ended_ = false;
};
