// The language dialog over a small window named "main" whose caption and
// minimum width the keys address, with language files in temporary folders.

#include "language.h"

#include "ComponentTree.h"
#include "ErrorReport.h"
#include "Lang.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

// Each test writes its files first and then calls create, because the dialog reads the folder and
// applies the stored position while it is being constructed. The file names in the listed folder
// supply the entries, while the translations are read from the program folder.
class LanguageDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(listed.isValid());
        ASSERT_TRUE(program.isValid());
        window.setObjectName(QStringLiteral("main"));
        window.setWindowTitle(QStringLiteral("Lumiq MP3 encoder"));
        platform::ComponentTree::addWindow(&window);
        language.SetProperties({QStringLiteral("main.caption"), QStringLiteral("main.minimumwidth")});
        language.SetSeparator(QStringLiteral(","));
        // The handler captures this fixture, so TearDown has to put the previous one back before
        // the fixture is destroyed.
        savedHandler = platform::ErrorReport::setHandler([this](const QString &message) { reports << message; });
    }
    void TearDown() override
    {
        // The dialog goes first, while the language component and the stored position it works on
        // still exist.
        dialog.reset();
        platform::ErrorReport::setHandler(savedHandler);
        platform::ComponentTree::removeWindow(&window);
    }

    static void write(const QTemporaryDir &folder, const QString &name, const QByteArray &contents)
    {
        QFile file(folder.filePath(name));
        // A fatal assertion in a helper leaves only the helper; the calling test goes on with the
        // failure recorded.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(contents);
    }
    static QByteArray captionFile(const QByteArray &caption)
    {
        return "[Translations]\nmain.caption=" + caption + "\n";
    }

    void create(int32_t stored)
    {
        storedLanguage = stored;
        // The dialog writes a new choice back into storedLanguage, which therefore has to outlive
        // it. On a repeated call the new dialog is built before the assignment destroys the old
        // one.
        dialog = std::make_unique<Tlangdlg>(language, listed.path(), storedLanguage, program.path());
    }
    QStringList items() const
    {
        QStringList texts;
        for (int i = 0; i < dialog->languageBox->count(); ++i)
            texts << dialog->languageBox->itemText(i);
        return texts;
    }
    void pick(const QString &name)
    {
        dialog->show();
        // For a name that is not listed, findText returns -1, which clears the selection; the
        // click would then only close the dialog.
        dialog->languageBox->setCurrentIndex(dialog->languageBox->findText(name));
        dialog->okButton->click();
    }
    QString caption() const { return window.windowTitle(); }

    QTemporaryDir listed;   // the stored path
    QTemporaryDir program;  // the program folder
    QWidget window;
    TLanguage language;
    // 999 is the position at which start-up applies no language.
    int32_t storedLanguage = 999;
    std::unique_ptr<Tlangdlg> dialog;
    QStringList reports;
    platform::ErrorReport::Handler savedHandler;
};

// The extension matches in either case and the name keeps its own: LOUD.LNG gives "LOUD". Cutting
// at the first dot turns pt.br.lng into "pt". The name "lng" has no dot and so no extension.
TEST_F(LanguageDialogTest, ListsTheNamesBeforeTheFirstDotPassingOverHiddenFilesAndFolders)
{
    for (const char *name : {"English.lng", "pt.br.lng", "LOUD.LNG", ".lng", ".Hidden.lng", "notes.txt", "lng"})
        write(listed, QString::fromLatin1(name), captionFile("x"));
    ASSERT_TRUE(QDir(listed.path()).mkdir(QStringLiteral("Folder.lng")));
    create(999);
    // The directory's own order; no sorting.
    EXPECT_THAT(items(), UnorderedElementsAre("English", "pt", "LOUD"));
    EXPECT_EQ(dialog->languageBox->currentIndex(), -1);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(LanguageDialogTest, DuplicateNamesStayListed)
{
    // Empty files are enough here, since the list is made from the file names alone.
    write(listed, QStringLiteral("pt.br.lng"), {});
    write(listed, QStringLiteral("pt.pt.lng"), {});
    create(999);
    EXPECT_THAT(items(), ElementsAre("pt", "pt"));
}

TEST_F(LanguageDialogTest, AnEmptyOrMissingFolderListsNothingAndSelectOnlyCloses)
{
    // Built directly because create passes the existing folder.
    dialog =
        std::make_unique<Tlangdlg>(language, listed.filePath(QStringLiteral("gone")), storedLanguage, program.path());
    EXPECT_THAT(items(), IsEmpty());
    dialog->show();
    dialog->okButton->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(storedLanguage, 999);
    EXPECT_THAT(reports, IsEmpty());
}

// The two files carry different captions, so the window title shows which one was read. Position 0
// is "German" in the listed folder, which becomes german.lng in the program folder.
TEST_F(LanguageDialogTest, StartUpAppliesTheStoredPositionFromTheProgramFolder)
{
    write(listed, QStringLiteral("German.lng"), captionFile("from the listed folder"));
    write(program, QStringLiteral("german.lng"), captionFile("Lumiq MP3-Encoder"));
    create(0);
    EXPECT_EQ(caption(), "Lumiq MP3-Encoder");
    EXPECT_EQ(language.LanguageFile(), program.filePath(QStringLiteral("german.lng")));
    // Applied, but not selected.
    EXPECT_EQ(dialog->languageBox->currentIndex(), -1);
    EXPECT_THAT(reports, IsEmpty());
}

// The files would allow a translation just as in the test above; only the stored position holds it
// back.
TEST_F(LanguageDialogTest, NoLanguageIsAppliedWhileTheStoredPositionIs999)
{
    write(listed, QStringLiteral("German.lng"), {});
    write(program, QStringLiteral("german.lng"), captionFile("Lumiq MP3-Encoder"));
    create(999);
    EXPECT_EQ(caption(), "Lumiq MP3 encoder");
    EXPECT_TRUE(language.LanguageFile().isEmpty());
    EXPECT_THAT(reports, IsEmpty());
}

TEST_F(LanguageDialogTest, AStoredPositionOutsideTheListIsReportedAndAppliesNothing)
{
    write(listed, QStringLiteral("German.lng"), {});
    write(program, QStringLiteral("german.lng"), captionFile("Lumiq MP3-Encoder"));
    // With one entry, 0 is the only valid position: 1 is just past the end, 998 is just below the
    // value for no language, and -1 is the combo box's index for no selection.
    for (const int32_t stored : {1, 998, -1}) {
        // Otherwise the messages of earlier rounds would still be in the list and the exact match
        // would fail.
        reports.clear();
        create(stored);
        EXPECT_THAT(reports, ElementsAre(QStringLiteral("List index out of bounds (%1)").arg(stored))) << stored;
        EXPECT_EQ(caption(), "Lumiq MP3 encoder");
        EXPECT_THAT(items(), ElementsAre("German")) << "the dialog is created all the same";
        EXPECT_EQ(storedLanguage, stored);
    }
}

TEST_F(LanguageDialogTest, SelectAppliesTheLanguageStoresItsPositionAndHides)
{
    write(listed, QStringLiteral("English.lng"), {});
    write(listed, QStringLiteral("French.lng"), {});
    write(program, QStringLiteral("French.lng"), captionFile("Encodeur MP3 Lumiq"));
    create(999);
    pick(QStringLiteral("French"));
    // Built lower-case, found whatever its case.
    EXPECT_EQ(caption(), "Encodeur MP3 Lumiq");
    EXPECT_EQ(language.LanguageFile(), program.filePath(QStringLiteral("French.lng")));
    // The position is looked up rather than written as a number, because the list keeps the
    // directory's order, which can differ between systems.
    EXPECT_EQ(storedLanguage, items().indexOf(QStringLiteral("French")));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->languageBox->currentText(), "French") << "the selection stays between showings";
}

// The entry "pt" no longer knows that it came from pt.br.lng, so the name built from it is pt.lng.
// That file does not exist, which counts as nothing to translate and not as an error: the position
// 0 is stored and the dialog closes.
TEST_F(LanguageDialogTest, AFileMissingUnderTheBuiltNameChangesNothingButThePositionIsStored)
{
    write(listed, QStringLiteral("pt.br.lng"), {});
    write(program, QStringLiteral("pt.br.lng"), captionFile("Codificador MP3 Lumiq"));
    create(999);
    pick(QStringLiteral("pt"));
    EXPECT_EQ(language.LanguageFile(), program.filePath(QStringLiteral("pt.lng")));
    EXPECT_EQ(caption(), "Lumiq MP3 encoder");
    EXPECT_EQ(storedLanguage, 0);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_THAT(reports, IsEmpty());
}

// The program folder holds a working translation, so an unchanged title shows that none was
// attempted.
TEST_F(LanguageDialogTest, SelectWithNothingSelectedOnlyCloses)
{
    write(listed, QStringLiteral("German.lng"), {});
    write(program, QStringLiteral("german.lng"), captionFile("Lumiq MP3-Encoder"));
    create(999);
    dialog->show();
    dialog->okButton->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(caption(), "Lumiq MP3 encoder");
    EXPECT_EQ(storedLanguage, 999);
}

// The caption comes first in the key list and is set before "wide" fails as a number. The error
// goes to the handler, and the position is left at 999 because it is stored only after a
// translation that succeeds.
TEST_F(LanguageDialogTest, AFailingTranslationKeepsTheDialogOpenAndThePreviousPosition)
{
    write(listed, QStringLiteral("Broken.lng"), {});
    write(program, QStringLiteral("broken.lng"), "[Translations]\nmain.caption=Kaputt\nmain.minimumwidth=wide\n");
    create(999);
    pick(QStringLiteral("Broken"));
    EXPECT_THAT(reports, ElementsAre("'wide' is not a valid integer value"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(caption(), "Kaputt") << "the keys before the failing one are applied";
    EXPECT_EQ(storedLanguage, 999);
}

TEST_F(LanguageDialogTest, LanguageFileNameLowerCasesOnlyAToZ)
{
    create(999);
    // The letters G, E and R are lowered, while Ä lies outside A to Z and stays as it is.
    EXPECT_EQ(dialog->LanguageFileName(QStringLiteral("ÄrGER")), program.filePath(QStringLiteral("Ärger.lng")));
    EXPECT_EQ(dialog->LanguageFileName(QString()), program.filePath(QStringLiteral(".lng")));
}

TEST_F(LanguageDialogTest, TheDialogIsTheWindowLangdlgWithItsOwnUntranslatedTexts)
{
    create(999);
    EXPECT_EQ(platform::ComponentTree::window(QStringLiteral("langdlg")), dialog.get());
    EXPECT_EQ(dialog->windowTitle(), "Select language");
    // The trailing blank belongs to the button's text.
    EXPECT_EQ(dialog->okButton->text(), "Select ");
    EXPECT_FALSE(dialog->languageBox->isEditable());
}

}  // namespace
