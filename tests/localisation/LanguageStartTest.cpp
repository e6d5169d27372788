// The program started as a user starts it, with a language stored in the
// settings: the main window shows the translated captions from its first
// showing, and "Language..." shows the language dialog. Uses the real
// libgogo.so and the shipped German.lng, which the build also puts beside
// this test program (its program folder).

#include "Startup.h"

#include "ComponentTree.h"
#include "RecordingMessageBoxes.h"
#include "TemporaryHive.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace {

struct FirstShowing {
    bool visible = false;
    QStringList captions;  // window, "Add Files" button, "Language..." item
    bool dialogHidden = false;
    bool dialogShownByLanguageItem = false;
};

class LanguageStartTest : public TemporaryHive {
protected:
    // Starts the program and closes it as soon as its event loop runs,
    // taking what the main window showed then.
    FirstShowing start()
    {
        // The help engine beside the program loads without a word; a box
        // would be a fault, and must not block.
        InstalledRecordingMessageBoxes boxes;
        FirstShowing shown;
        QTimer::singleShot(0, qApp, [&shown] {
            auto *main = qobject_cast<QWidget *>(platform::ComponentTree::window(QStringLiteral("main")));
            if (!main)
                return QCoreApplication::exit(1);
            shown.visible = main->isVisible();
            shown.captions << main->windowTitle()
                           << main->findChild<QAbstractButton *>(QStringLiteral("ToolButton1"))->text()
                           << main->findChild<QAction *>(QStringLiteral("Language2"))->text();
            auto *langdlg = qobject_cast<QWidget *>(platform::ComponentTree::window(QStringLiteral("langdlg")));
            shown.dialogHidden = langdlg && !langdlg->isVisible();
            main->findChild<QAction *>(QStringLiteral("Language2"))->trigger();
            shown.dialogShownByLanguageItem = langdlg && langdlg->isVisible();
            main->close();
        });
        EXPECT_EQ(runWavforge(*qobject_cast<QApplication *>(qApp), {}), 0);
        EXPECT_TRUE(boxes->boxes().empty());
        return shown;
    }

    // Stored settings whose folder holds a copy of the shipped German file
    // alone; the record counts as stored once "bps" is there.
    void storeSettings(int language)
    {
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("listed"))));
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(WAVFORGE_TEST_DIR "/German.lng"), path(QStringLiteral("listed/German.lng"))));
        setFileContent(hivePath(), "Windows Registry Editor Version 5.00\r\n\r\n"
                                   "[HKEY_CURRENT_USER\\Software\\Lumiq\\Wavforge\\Settings]\r\n"
                                   "\"bps\"=dword:00000080\r\n"
                                   "\"path\"=\""
                                       + QFile::encodeName(path(QStringLiteral("listed/")))
                                       + "\"\r\n"
                                         "\"language\"=dword:"
                                       + QByteArray::number(language, 16).rightJustified(8, '0') + "\r\n");
    }
};

TEST_F(LanguageStartTest, AStoredLanguageShowsTranslatedCaptionsAtTheFirstShowing)
{
    storeSettings(0);
    const FirstShowing shown = start();
    EXPECT_TRUE(shown.visible);
    EXPECT_TRUE(shown.dialogHidden);
    EXPECT_THAT(shown.captions, ElementsAre("Lumiq MP3-Encoder", "Dateien hinzufügen", "Sprache..."));
}

TEST_F(LanguageStartTest, TheLanguageItemShowsTheDialogBesideTheMainWindow)
{
    storeSettings(999);
    EXPECT_TRUE(start().dialogShownByLanguageItem);
}

TEST_F(LanguageStartTest, NoStoredLanguageKeepsTheOriginalCaptions)
{
    storeSettings(999);
    EXPECT_THAT(start().captions, ElementsAre("Lumiq MP3 encoder", "Add Files", "Language..."));
}

}  // namespace
