#pragma once

// Taking dropped files and folders into the list without holding the window:
// a folder of thousands of WAV files is walked and every file's header read
// on a thread of the intake's own, and the rows come to the user-interface
// thread in slices, in the order a synchronous adding gives them. Drops are
// taken in one after the other, as they came.

#include "FileList.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class FileIntake : public QObject {
    Q_OBJECT

public:
    struct Outcome {
        QStringList skipped;  // folder entries that are no readable WAV file
        // A file named by itself that cannot be opened stops the adding.
        QString failedPath;
        int failedError = 0;  // errno of its open, 0: no regular file
        bool failed = false;
    };
    using RowSink = std::function<void(const QList<FileRow> &rows)>;

    // Reads the files the names stand for (a folder for its WAV files) on the
    // calling thread, handing the rows to `sink` in slices; stops early, with
    // what it has, once `stopped` returns true.
    static Outcome read(const QStringList &names, const RowSink &sink, const std::function<bool()> &stopped);

    explicit FileIntake(QObject *parent = nullptr);
    // Stops the drop under way at its next file and waits for the thread.
    ~FileIntake() override;

    // Reads the names on the intake's thread, after the drops before them.
    void enqueue(const QStringList &names);
    // Drops the queued names and stops the ones under way: none of their
    // rows or outcomes come any more.
    void cancel();
    // Names queued or being read whose outcome has not come yet.
    bool busy() const { return pending_ > 0; }

signals:
    void rowsRead(const QList<FileRow> &rows);
    // After the last of the names' rows.
    void finished(const FileIntake::Outcome &outcome);

private:
    struct Job {
        QStringList names;
        unsigned generation = 0;
    };
    struct Delivery {
        unsigned generation = 0;
        std::function<void()> deliver;
    };

    bool event(QEvent *event) override;
    void run();
    // Runs `deliver` on the user-interface thread unless the job was cancelled by then.
    void post(unsigned generation, std::function<void()> deliver);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    // Rows and outcomes travel here, under mutex_, and a bare event only says
    // that one waits: Qt's event queue hands its events over under a lock
    // that thread checkers cannot see, this one they can.
    std::deque<Delivery> ready_;
    bool quitting_ = false;
    std::atomic<unsigned> generation_{0};
    int pending_ = 0;  // user-interface thread only
    std::thread thread_;
};
