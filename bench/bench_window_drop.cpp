// How long the window's user-interface thread is held while a folder of
// 10,000 WAV files is dropped on the list, and while a batch of short clips
// is converted: a probe thread posts a round trip to the user-interface
// thread every 5 ms and times each one; the worst and the median round trip
// of each phase are printed, with the load. The real main window (Tmain,
// offscreen) in a temporary hive, the real libgogo.so. Not part of the test
// suite.
//
//   bench_window_drop [rounds, default 3] [files, default 10000] [clips, default 2000]

#include "BenchSupport.h"
#include "CdAudioWav.h"
#include "FileIntake.h"
#include "FileListView.h"
#include "GogoTea.h"
#include "LDUnit.h"
#include "MessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Any box would wait for a click: counted, and the run refused at its end.
class CountedBoxes : public platform::MessageBoxes {
public:
    platform::MessageResult show(QWidget *, const QString &, const QString &, platform::MessageIcon,
                                 platform::MessageButtons) override
    {
        ++shown;
        return platform::MessageResult::Ok;
    }
    int shown = 0;
};

// Round trips to the user-interface thread, one every 5 ms, from a thread of
// its own, while it runs.
class StallProbe {
public:
    explicit StallProbe(QObject &uiObject) : thread_([this, &uiObject] { run(uiObject); }) {}
    ~StallProbe() { stop(); }

    // Stops and returns the round trips in milliseconds. Called on the
    // user-interface thread, which answers the last round trip meanwhile.
    std::vector<double> stop()
    {
        stopping_ = true;
        while (!finished_)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (thread_.joinable())
            thread_.join();
        return trips_;
    }

private:
    void run(QObject &uiObject)
    {
        while (!stopping_) {
            const auto sent = Clock::now();
            bool answered = false;
            QMetaObject::invokeMethod(
                &uiObject,
                [this, &answered] {
                    const std::lock_guard lock(mutex_);
                    answered = true;
                    answer_.notify_one();
                },
                Qt::QueuedConnection);
            std::unique_lock lock(mutex_);
            answer_.wait(lock, [&] { return answered; });
            trips_.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        finished_ = true;
    }

    std::atomic<bool> stopping_{false};
    std::atomic<bool> finished_{false};
    std::mutex mutex_;
    std::condition_variable answer_;
    std::vector<double> trips_;
    std::thread thread_;
};

void writeClip(const QString &path, int frames)
{
    std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
    bench::writeCdAudioHeader(out, uint64_t(frames) * 4);
    for (int i = 0; i < frames; ++i) {
        const double value = 0.3 * std::sin(2 * M_PI * 440.0 * i / bench::CdRate);
        bench::putCdAudioFrame(out, value, value);
    }
}

// A folder of `count` files in ten subfolders.
QString makeFolder(const QString &root, const QString &name, int count, int frames)
{
    const QString folder = root + u'/' + name;
    for (int i = 0; i < count; ++i) {
        const QString sub = folder + QStringLiteral("/%1").arg(i % 10);
        QDir().mkpath(sub);
        writeClip(sub + QStringLiteral("/clip%1.wav").arg(i, 5, 10, QChar(u'0')), frames);
    }
    return folder;
}

void spinUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

void print(const char *phase, int round, double seconds, std::vector<double> trips)
{
    const double worst = *std::max_element(trips.begin(), trips.end());
    const std::size_t count = trips.size();
    std::printf("%-10s %5d %9.2f %7zu %9.1f %9.2f\n", phase, round, seconds, count, worst,
                bench::median(std::move(trips)));
}

}  // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int files = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10000;
    const int clips = argc > 3 ? std::max(1, std::atoi(argv[3])) : 2000;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir folder;
    qputenv("WAVFORGE_REGISTRY", QFile::encodeName(folder.filePath(QStringLiteral("registry.reg"))));
    QApplication app(argc, argv);
    auto boxes = std::make_unique<CountedBoxes>();
    CountedBoxes &counted = *boxes;
    platform::MessageBoxes::install(std::move(boxes));

    const QString big = makeFolder(folder.path(), QStringLiteral("big"), files, 441);
    Tmain window;
    window.gogo().SetPriority(ThreadPriorities::tpNormal);
    window.show();
    auto &list = *window.findChild<FileListView *>(QStringLiteral("files"));
    auto &intake = *window.findChild<FileIntake *>(QStringLiteral("intake"));

    std::printf("%d WAV files dropped, %d clips of 0.2 s converted, round trips every 5 ms\n", files, clips);
    std::printf("loadavg before: %s\n", bench::loadAverage().c_str());
    std::printf("%-10s %5s %9s %7s %9s %9s\n", "phase", "round", "seconds", "trips", "worst ms", "median ms");
    for (int round = 1; round <= rounds; ++round) {
        window.Clear();
        QCoreApplication::processEvents();
        StallProbe probe(window);
        const auto started = Clock::now();
        emit list.namesDropped({big});
        spinUntil([&] { return !intake.busy(); });
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        print("drop", round, seconds, probe.stop());
        if (list.topLevelItemCount() != files)
            throw std::runtime_error("the drop did not add every file");
    }

    const QString short_ = makeFolder(folder.path(), QStringLiteral("clips"), clips, bench::CdRate / 5);
    window.Clear();
    window.addNames({short_});
    {
        StallProbe probe(window);
        const auto started = Clock::now();
        window.Convert();
        spinUntil([&] { return list.topLevelItemCount() == 0 && !window.gogo().IsEncoding(); });
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        print("convert", 1, seconds, probe.stop());
    }
    std::printf("loadavg after:  %s\n", bench::loadAverage().c_str());
    if (counted.shown != 0)
        throw std::runtime_error("a message box was shown");
    return 0;
}
