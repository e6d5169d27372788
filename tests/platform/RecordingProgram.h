#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <vector>

// A shell script standing in for a program that another one starts: each run
// writes its arguments, one a line, into a file of its own in recordFolder
// (renamed into place, so a file seen is complete).
class RecordingProgram {
public:
    RecordingProgram(const QString &path, const QString &recordFolder) : path_(path), records_(recordFolder)
    {
        QDir().mkpath(QFileInfo(path).path());
        QDir().mkpath(recordFolder);
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "out='"
                     + QFile::encodeName(recordFolder)
                     + "'\n"
                       "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out/.$$\"\n"
                       "mv \"$out/.$$\" \"$out/$$\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    const QString &path() const { return path_; }

    // The argument lists of the runs finished so far, in no particular order.
    std::vector<QStringList> records() const
    {
        std::vector<QStringList> lists;
        for (const QString &name : QDir(records_).entryList(QDir::Files)) {
            QFile file(QDir(records_).filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            lists.push_back(text.isEmpty() ? QStringList() : text.chopped(1).split(QLatin1Char('\n')));
        }
        return lists;
    }

    // Waits until `count` runs have finished; a generous bound only keeps a
    // broken launch from hanging the suite.
    std::vector<QStringList> waitForRecords(size_t count) const
    {
        QElapsedTimer waited;
        waited.start();
        std::vector<QStringList> lists = records();
        while (lists.size() < count && waited.elapsed() < 30000) {
            QThread::msleep(10);
            lists = records();
        }
        return lists;
    }

private:
    QString path_;
    QString records_;
};
