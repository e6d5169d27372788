#pragma once

// wavforge-cli as a user runs it, in a folder of its own: the files the
// tests write there and what the program makes of them.

#include "ChildProcess.h"
#include "Mp3Decoder.h"
#include "WavBuilder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>

class CliProgram : public ::testing::Test {
protected:
    QString path(const QString &name) const { return dir_.filePath(name); }
    // File names as bytes, for names that are no UTF-8.
    QByteArray nativePath(const QByteArray &name) const { return QFile::encodeName(dir_.path()) + '/' + name; }

    void writeTone(const QByteArray &name, const gogotest::SampleCoding &coding, double seconds)
    {
        gogotest::writeFile(nativePath(name).toStdString(),
                            gogotest::toneWav(coding, static_cast<int64_t>(coding.rate * seconds), 440.0));
    }

    std::unique_ptr<ChildProcess> startCli(const QList<QByteArray> &arguments, std::set<int> closed = {},
                                           ChildProcess::Input input = ChildProcess::Input::Pipe)
    {
        return std::make_unique<ChildProcess>(QByteArrayLiteral(WAVFORGE_CLI_PATH), QFile::encodeName(dir_.path()),
                                              arguments, std::move(closed), input);
    }

    // Until the library's temporary output shows that the encode runs, and a
    // moment more for it to take what was written.
    bool encodeRuns(ChildProcess &cli)
    {
        return cli.writesInto(QFile::encodeName(QFileInfo(dir_.path()).canonicalFilePath())) && cli.runsAfter(300);
    }

    ChildRun runCli(const QList<QByteArray> &arguments, const QByteArray &input = {}, std::set<int> closed = {})
    {
        const auto process = startCli(arguments, std::move(closed));
        process->write(input);
        process->closeInput();
        return process->finish();
    }

    double decodedSeconds(const QByteArray &name)
    {
        const gogotest::DecodedAudio audio = gogotest::decodeMp3(gogotest::readFile(nativePath(name).toStdString()));
        return audio.rate ? double(audio.frames()) / double(audio.rate) : 0.0;
    }

    // The processes running in the test's folder (the program, its workers)
    // with their command lines.
    std::map<pid_t, QList<QByteArray>> processesHere() const
    {
        std::map<pid_t, QList<QByteArray>> found;
        const QString folder = QFileInfo(dir_.path()).canonicalFilePath();
        QDirIterator processes(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
        while (processes.hasNext()) {
            const QString process = processes.next();
            QFile commandLine(process + QStringLiteral("/cmdline"));
            bool isNumber = false;
            const pid_t pid = QFileInfo(process).fileName().toInt(&isNumber);
            if (isNumber && QFileInfo(process + QStringLiteral("/cwd")).canonicalFilePath() == folder
                && commandLine.open(QIODevice::ReadOnly))
                found[pid] = commandLine.readAll().split('\0');
        }
        return found;
    }

    QStringList hiddenEntries() const
    {
        return QDir(dir_.path()).entryList({QStringLiteral(".*")}, QDir::Hidden | QDir::Files);
    }

    // So that what one case leaves behind is not blamed on the next.
    void removeHiddenEntries()
    {
        for (const QString &name : hiddenEntries())
            QFile::remove(path(name));
    }

    QTemporaryDir dir_;

public:
    // QTemporaryDir cannot remove names that are no UTF-8.
    ~CliProgram() override { std::filesystem::remove_all(QFile::encodeName(dir_.path()).toStdString()); }
};
