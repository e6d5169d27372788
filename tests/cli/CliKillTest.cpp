// What a killed wavforge-cli leaves behind. SIGKILL cannot be caught: only
// the way the output is written decides. The suite also runs as on a file
// system without unnamed files (see tests/CMakeLists.txt).

#include "ChildProcess.h"
#include "Mp3Decoder.h"
#include "UnnamedFiles.h"
#include "WavBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <memory>

#include <sys/inotify.h>
#include <unistd.h>

using namespace gogotest;

namespace {

constexpr double kSeconds = 20.0;

class KilledCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = QFileInfo(dir_.path()).canonicalFilePath().toStdString();
        const SampleCoding coding;
        writeFile(path("in.wav"), toneWav(coding, static_cast<int64_t>(coding.rate * kSeconds), 440.0));
    }

    std::string path(const std::string &name) const { return folder_ + '/' + name; }
    QStringList entries() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    std::unique_ptr<ChildProcess> start()
    {
        return std::make_unique<ChildProcess>(QByteArrayLiteral(WAVFORGE_CLI_PATH), QByteArray::fromStdString(folder_),
                                              QList<QByteArray>{"in.wav"});
    }

    QTemporaryDir dir_;
    std::string folder_;
};

TEST_F(KilledCli, DuringTheEncodeLeavesTheEarlierFileAndNoNamedTemporaryWhereItCan)
{
    writeFile(path("in.mp3"), {'o', 'l', 'd'});
    const std::unique_ptr<ChildProcess> cli = start();
    ASSERT_TRUE(cli->writesInto(QByteArray::fromStdString(folder_)));
    cli->signal(SIGKILL);
    cli->finish();

    EXPECT_EQ(readFile(path("in.mp3")), (Bytes{'o', 'l', 'd'}));
    const QStringList left = entries();
    if (unnamedFilesWork(folder_)) {
        EXPECT_EQ(left, (QStringList{"in.mp3", "in.wav"}));
    } else {
        // Where the file system has no unnamed files, a hidden name is all
        // there is; the next writer does not know it is left over.
        ASSERT_EQ(left.size(), 3) << left.join(' ').toStdString();
        EXPECT_TRUE(left[0].startsWith(".in.mp3.")) << left[0].toStdString();
    }
}

// Killed the moment the new file has its name: that file is whole, with the
// earlier one gone or never there, and nothing else is left.
class KilledAfterCommit : public KilledCli, public ::testing::WithParamInterface<bool> {};

TEST_P(KilledAfterCommit, KeepsTheNewFileWhole)
{
    const bool replacing = GetParam();
    if (replacing)
        writeFile(path("in.mp3"), {'o', 'l', 'd'});
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, folder_.c_str(), IN_CREATE | IN_MOVED_TO), 0);

    const std::unique_ptr<ChildProcess> cli = start();
    bool named = false;
    alignas(inotify_event) char buffer[4096];
    while (!named && cli->readable(watch)) {
        const ssize_t length = ::read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            named = named || (event->len > 0 && std::strcmp(event->name, "in.mp3") == 0);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    cli->signal(SIGKILL);
    const ChildRun run = cli->finish();
    ::close(watch);

    ASSERT_TRUE(named) << run.err.constData();
    const DecodedAudio audio = decodeMp3(readFile(path("in.mp3")));
    ASSERT_GT(audio.rate, 0);
    EXPECT_NEAR(double(audio.frames()) / double(audio.rate), kSeconds, 0.05);
    EXPECT_EQ(entries(), (QStringList{"in.mp3", "in.wav"}));
}

INSTANTIATE_TEST_SUITE_P(Destinations, KilledAfterCommit, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Replacing" : "New"; });

}  // namespace
