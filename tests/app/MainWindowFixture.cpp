/*
 * Builds a live main window in a temporary hive for each test and drives it through its child
 * objects, looked up by object name. SetUp puts the hive and the message box recorder in place
 * before the window exists, and TearDown destroys the window before the recorder. Clicks and waits
 * run the real event loop, so handlers have done their work by the time a test reads rows, panels
 * or boxes.
 */
#include "MainWindowFixture.h"

#include "FileIntake.h"
#include "Startup.h"
#include "StatusPanels.h"

#include "ErrorReportBox.h"

#include <FlatProgressBar.h>

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTreeWidget>

bool waitUntil(const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more after the loop, so a condition met during the last slice still counts
    // although the deadline has passed.
    return done();
}

void MainWindowFixture::SetUp()
{
    TemporaryHive::SetUp();
    ASSERT_TRUE(files_.isValid());
    boxes = std::make_unique<InstalledRecordingMessageBoxes>();
    platform::installErrorReportBox(applicationTitle);
    window = std::make_unique<Tmain>();
    // The lambda reads `chosen` when the dialog is asked for, so a test may set it long after
    // SetUp.
    window->setFileChooser([this](QWidget *) {
        ++dialogShown;
        return chosen;
    });
    window->show();
}

void MainWindowFixture::TearDown()
{
    window.reset();
    boxes.reset();
}

void MainWindowFixture::waitForIntake() const
{
    // A drop is handed on once its event has returned.
    QCoreApplication::sendPostedEvents();
    const auto *intake = component<FileIntake>("intake");
    ASSERT_TRUE(waitUntil([intake] { return !intake->busy(); }));
}

QTreeWidget &MainWindowFixture::files() const
{
    return *component<QTreeWidget>("files");
}

QStringList MainWindowFixture::captions() const
{
    QStringList texts;
    for (int i = 0; i < files().topLevelItemCount(); ++i)
        texts << files().topLevelItem(i)->text(0);
    return texts;
}

QStringList MainWindowFixture::row(int index) const
{
    QStringList texts;
    for (int column = 0; column < files().columnCount(); ++column)
        texts << files().topLevelItem(index)->text(column);
    return texts;
}

QString MainWindowFixture::panel(int index) const
{
    return component<StatusPanels>("StatusBar1")->text(index);
}

int MainWindowFixture::progress() const
{
    return component<FlatProgressBar>("ProgressBar1")->position();
}

void MainWindowFixture::click(const char *name) const
{
    QObject *target = component(name);
    ASSERT_NE(target, nullptr) << name;
    if (auto *button = qobject_cast<QAbstractButton *>(target)) {
        QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    // An action runs its handler from a posted event, as a menu does.
    QMetaObject::invokeMethod(qobject_cast<QAction *>(target), &QAction::trigger, Qt::QueuedConnection);
    QCoreApplication::processEvents();
}

QString MainWindowFixture::file(const QString &name, const gogotest::Bytes &bytes) const
{
    const QString path = files_.filePath(name);
    // Empty bytes select the default tone, so a zero-length file can't be made through this
    // helper.
    gogotest::writeFile(path.toStdString(), bytes.empty() ? gogotest::toneWav({2, 44100, 16}, 4410, 440.0) : bytes);
    return path;
}
