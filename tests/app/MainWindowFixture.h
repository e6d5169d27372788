#pragma once

// A main window as the program creates it, in a temporary hive, with the
// recording message boxes and the program's error report box, shown
// offscreen. The open dialog answers with `chosen`.

#include "LDUnit.h"
#include "RecordingMessageBoxes.h"
#include "TemporaryHive.h"
#include "WavBuilder.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QTreeWidget;
class QWidget;

// Spins the event loop until `done` holds; the deadline only guards against
// a hang. Returns done().
bool waitUntil(const std::function<bool()> &done);

class MainWindowFixture : public TemporaryHive {
protected:
    void SetUp() override;
    void TearDown() override;

    QTreeWidget &files() const;
    QStringList captions() const;
    QStringList row(int index) const;
    QString panel(int index) const;
    int progress() const;
    template <class T = QObject>
    T *component(const char *name) const
    {
        return window->findChild<T *>(QLatin1String(name));
    }
    // Spins the event loop until the drops are taken in: their rows added and
    // their boxes shown.
    void waitForIntake() const;
    // Clicks a tool button or triggers an action through the guarded event
    // loop, as a user would.
    void click(const char *name) const;

    // A file in the test's folder; a short tone WAV unless bytes are given.
    QString file(const QString &name, const gogotest::Bytes &bytes = {}) const;
    QString folderPath() const { return files_.path(); }

    const std::vector<RecordedMessageBox> &shownBoxes() const { return (**boxes).boxes(); }

    std::unique_ptr<InstalledRecordingMessageBoxes> boxes;
    std::unique_ptr<Tmain> window;
    QStringList chosen;
    int dialogShown = 0;

private:
    QTemporaryDir files_;
};
