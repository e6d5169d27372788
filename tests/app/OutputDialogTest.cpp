// The output dialog of the Options menu: opened beside the main window, its
// example following the list and the typing, "Ok" and "Cancel", its refusals
// and what it makes of them.

#include "MainWindowFixture.h"
#include "QtPrinters.h"

#include "OutputDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using OutputChoice = MainWindowFixture;

// Finds the menu and its entries by object name, then presses a main window button while the
// dialog is still open. The file list is empty here, so that press has a visible answer, one
// message box, which shows that the open dialog does not hold the window up.
TEST_F(OutputChoice, TheOptionsMenuOpensItAfterLanguageAndTheWindowGoesOn)
{
    const QMenu *options = component<QMenu>("Options1");
    ASSERT_TRUE(options);
    QStringList items;
    for (const QAction *action : options->actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList{"Configure...", "Language...", "Output..."}));

    click("Output1");
    OutputDialog &dialog = window->outputDialog();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Output"));
    // The main window still takes commands.
    click("ToolButton4");
    // ASSERT, as the next line indexes the first box and must not run on an empty list.
    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(shownBoxes()[0].text, QStringLiteral("No wav files selected"));
}

// With no files the example is empty; with files but no row selected by the test it is made from
// the first row; after that it follows the selected row, the pattern and the folder.
TEST_F(OutputChoice, TheExampleFollowsTheSelectedRowAndTheTyping)
{
    click("Output1");
    OutputDialog &dialog = window->outputDialog();
    EXPECT_EQ(dialog.exampleLabel->text(), QString());

    const QString plain = file(QStringLiteral("plain.wav"));
    const QString tagged =
        file(QStringLiteral("take.wav"), gogotest::taggedToneWav({{"IART", "Nina"}, {"INAM", "Sinnerman"}}, 100));
    window->addNames({plain, tagged});
    // The rows were added while the dialog was open. It is closed and opened again before the
    // example is read, so this test does not show whether adding rows alone refreshes it.
    dialog.close();
    click("Output1");
    EXPECT_EQ(dialog.exampleLabel->text(), QStringLiteral("%1/plain.mp3").arg(folderPath()));

    // Row 1 is take.wav, whose IART and INAM tags fill the pattern: "{artist} - {title}" becomes
    // "Nina - Sinnerman".
    files().topLevelItem(1)->setSelected(true);
    dialog.patternEdit->setText(QStringLiteral("{artist} - {title}"));
    EXPECT_EQ(dialog.exampleLabel->text(), QStringLiteral("%1/Nina - Sinnerman.mp3").arg(folderPath()));
    // The folder field is disabled while "beside" is chosen, so the folder button comes first.
    dialog.folderButton->click();
    dialog.folderEdit->setText(QStringLiteral("/mp3"));
    EXPECT_EQ(dialog.exampleLabel->text(), QStringLiteral("/mp3/Nina - Sinnerman.mp3"));
}

// Two rounds over one dialog: the first changes several fields and cancels, the second changes
// them again and accepts. Both are judged by config.output, not by what the dialog shows.
TEST_F(OutputChoice, OkTakesTheChoiceCancelLeavesIt)
{
    click("Output1");
    OutputDialog &dialog = window->outputDialog();
    EXPECT_TRUE(dialog.besideButton->isChecked());
    EXPECT_FALSE(dialog.folderEdit->isEnabled());
    EXPECT_TRUE(dialog.replaceButton->isChecked());
    EXPECT_EQ(dialog.patternEdit->text(), QStringLiteral("{name}"));

    dialog.folderButton->click();
    // Stands in for the folder picker: an empty field gives "/picked", a filled one gives an empty
    // string, which is how a cancelled picker answers. The first press of the browse button
    // therefore fills the field and the second leaves it alone.
    dialog.setFolderChooser(
        [](QWidget *, const QString &current) { return current.isEmpty() ? QStringLiteral("/picked") : QString(); });
    dialog.browseButton->click();
    EXPECT_EQ(dialog.folderEdit->text(), QStringLiteral("/picked"));
    dialog.browseButton->click();  // cancelled: the folder stays
    EXPECT_EQ(dialog.folderEdit->text(), QStringLiteral("/picked"));
    dialog.skipButton->click();
    dialog.cancelButton->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(config.output, OutputSettings());

    click("Output1");
    EXPECT_TRUE(dialog.besideButton->isChecked());  // shown as in force again
    dialog.folderButton->click();
    dialog.folderEdit->setText(QStringLiteral("/picked"));
    dialog.keepStructureBox->click();
    dialog.patternEdit->setText(QStringLiteral("{album}/{track} {title}"));
    dialog.skipButton->click();
    dialog.okButton->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(config.output, (OutputSettings{true, QStringLiteral("/picked"), true,
                                             QStringLiteral("{album}/{track} {title}"), OutputSettings::Skip}));
    EXPECT_TRUE(shownBoxes().empty());
}

// Each case sets the folder and the pattern afresh, as the dialog stays open with the refused
// values still in it.
TEST_F(OutputChoice, OkRefusesWhatCannotBeUsedAndStaysOpen)
{
    const struct {
        const char *folder, *pattern, *box;
    } cases[] = {
        {"", "{name}", "Choose the folder for the MP3 files, or put them beside the WAV files."},
        {"mp3", "{name}", "Give the folder as a full path, beginning with /, not \"mp3\"."},
        {"/mp3", "{artist}/", "The file name needs a name after its last /."},
    };
    click("Output1");
    OutputDialog &dialog = window->outputDialog();
    for (const auto &c : cases) {
        dialog.folderButton->click();
        dialog.folderEdit->setText(QString::fromUtf8(c.folder));
        dialog.patternEdit->setText(QString::fromUtf8(c.pattern));
        // The recorded boxes add up over the cases, so each refusal is counted from here: exactly
        // one more box.
        const std::size_t before = shownBoxes().size();
        dialog.okButton->click();
        ASSERT_EQ(shownBoxes().size(), before + 1) << c.box;
        EXPECT_EQ(shownBoxes().back().text, QString::fromUtf8(c.box));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(config.output, OutputSettings());
    }
    // An emptied pattern is the default one again; the folder is kept for later.
    dialog.besideButton->click();
    dialog.patternEdit->clear();
    dialog.okButton->click();
    // "/mp3" is what the last case typed. It is stored although toFolder is false.
    EXPECT_EQ(config.output, (OutputSettings{false, QStringLiteral("/mp3"), false, QStringLiteral("{name}"),
                                             OutputSettings::Replace}));
    EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
