// The main window as created at start: its form, its handler bindings, its
// help file and its closing.

#include "MainWindowFixture.h"
#include "QtPrinters.h"

#include "CaptionedToolBar.h"
#include "CaptionedToolButton.h"
#include "MainForm.h"
#include "MainLayout.h"
#include "StatusPanels.h"

#include "HtmlOpenCommand.h"
#include "RecordingProgram.h"

#include "ComponentTree.h"
#include "GogoTea.h"
#include "HelpSystem.h"
#include "Lang.h"
#include "ProgramFolder.h"
#include "Registry.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>

#include <unistd.h>

namespace {

using MainWindow = MainWindowFixture;

// Splits a key such as "main.file1.caption" into a component and a property name, then reads the
// property from the object the tree names for it. A key that leads nowhere gives an invalid
// QVariant, whose toString() is empty, so a missing component shows up as a caption mismatch
// instead of a crash.
QVariant valueAt(const QString &key)
{
    const platform::ComponentTree::Key resolved = platform::ComponentTree::resolveKey(key);
    if (!resolved.component)
        return {};
    const auto property = platform::ComponentTree::property(resolved.component, resolved.propertyName);
    return property ? property->object->property(property->name) : QVariant();
}

TEST_F(MainWindow, CaptionsAsTheFormSaysThroughTheComponentTree)
{
    // Most keys are in lower case and one is mixed, while the objects have names such as
    // "ToolButton1": the lookup has to ignore case. The texts are compared letter for letter, so a
    // caption changed in the form has to be changed here too.
    const std::pair<const char *, const char *> captions[] = {
        {"main.caption", "Lumiq MP3 encoder"},
        {"main.toolbutton1.caption", "Add Files"},
        {"main.ToolButton2.Caption", "Delete"},
        {"main.toolbutton4.caption", "Covert"},
        {"main.toolbutton5.caption", "Stop"},
        {"main.toolbutton7.caption", "Settings"},
        {"main.file1.caption", "File"},
        {"main.addfile2.caption", "Add File(s)"},
        {"main.removefile1.caption", "Remove File"},
        {"main.clearfilelist1.caption", "Clear File List"},
        {"main.exit1.caption", "Exit"},
        {"main.conversion1.caption", "Action"},
        {"main.conver1.caption", "Convert"},
        {"main.stopconversion1.caption", "Stop conversion"},
        {"main.options1.caption", "Options"},
        {"main.configure1.caption", "Configure..."},
        {"main.language2.caption", "Language..."},
        {"main.output1.caption", "Output..."},
        {"main.help1.caption", "Help"},
        {"main.contents1.caption", "Contents"},
        {"main.homepage1.caption", "Home Page"},
        {"main.echsupport1.caption", "Tech Support"},
        {"main.lumiqsoftwareproducts1.caption", "Lumiq Software Products"},
        {"main.sonaromp3recorder1.caption", "Sonaro: MP3 Recorder"},
        {"main.wavforge1.caption", "MP3 Encoder"},
        {"main.about1.caption", "About"},
        {"main.addfile1.caption", "Add File"},
        {"main.deletefile1.caption", "Delete File"},
        {"main.clearall1.caption", "Clear All"},
        {"main.convert1.caption", "Convert"},
    };
    for (const auto &[key, text] : captions)
        EXPECT_EQ(valueAt(QString::fromLatin1(key)).toString(), QString::fromUtf8(text)) << key;
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Lumiq MP3 encoder"));
    // A key without a property part resolves to the component itself; the cast also proves its
    // type.
    EXPECT_TRUE(qobject_cast<TGogoTea *>(platform::ComponentTree::resolve(QStringLiteral("main.gogo"))));
}

TEST_F(MainWindow, HintsShortcutsAndSeparators)
{
    const std::pair<const char *, const char *> hints[] = {
        {"ToolButton1", "Add files to list"},    {"ToolButton2", "Delete files from list"},
        {"ToolButton4", "Start conversion"},     {"ToolButton5", "Stop Conversion"},
        {"ToolButton7", "Open Settings window"},
    };
    for (const auto &[name, hint] : hints)
        EXPECT_EQ(component<QWidget>(name)->toolTip(), QString::fromUtf8(hint)) << name;
    EXPECT_EQ(component<QAction>("AddFile2")->shortcut(), QKeySequence(Qt::Key_Insert));
    EXPECT_EQ(component<QAction>("RemoveFile1")->shortcut(), QKeySequence(Qt::Key_Delete));
    // The pointer is tested before isSeparator(), so a separator that is gone fails the
    // expectation and doesn't end the whole run.
    for (const char *name : {"N1", "N3", "N4", "N5", "N6"})
        EXPECT_TRUE(component<QAction>(name) && component<QAction>(name)->isSeparator()) << name;
    for (const char *name : {"ToolButton3", "ToolButton6"})
        EXPECT_EQ(component<QWidget>(name)->width(), MainLayout::toolSeparatorWidth) << name;
}

// The numbers depend on one another. The progress bar ends at 50 + 16 = 66, one pixel above the
// list. The list ends at 67 + 222 = 289, one pixel row into the status bar, which starts at 288
// and reaches 288 + 19 = 307, the full height. Moving one part means checking its neighbours here.
TEST_F(MainWindow, LayoutAtItsSizes)
{
    EXPECT_EQ(window->centralWidget()->size(), QSize(494, 307));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "the size cannot be changed";
    EXPECT_EQ(component<QWidget>("ToolBar2")->geometry(), QRect(0, 0, 494, 50));
    EXPECT_EQ(component<QWidget>("ProgressBar1")->geometry(), QRect(2, 50, 489, 16));
    EXPECT_EQ(component<QWidget>("files")->geometry(), QRect(0, 67, 494, 222));
    EXPECT_EQ(component<QWidget>("StatusBar1")->geometry(), QRect(0, 288, 494, 19));
    // Panel 0 keeps its 400; panel 1 takes the rest of the bar, beside it.
    const QList<QLabel *> panels = component<QWidget>("StatusBar1")->findChildren<QLabel *>();
    ASSERT_EQ(panels.size(), 2);
    EXPECT_EQ(panels[0]->geometry().left(), 0);
    EXPECT_EQ(panels[0]->width(), 400);
    EXPECT_GT(panels[1]->geometry().left(), panels[0]->geometry().right());
    // QRect::right() is left + width - 1, so a panel that reaches the end of the 494 pixel bar
    // answers 493.
    EXPECT_EQ(panels[1]->geometry().right(), 493);
    EXPECT_EQ(component<QWidget>("ToolBar2")->palette().color(QPalette::Window), QColor(201, 216, 237));

    const QStringList headers{"File", "Format", "Path", "Length", "Size"};
    // Together 90 + 100 + 190 + 55 + 57 = 492, two pixels less than the list's 494.
    const int widths[] = {90, 100, 190, 55, 57};
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(files().headerItem()->text(column), headers[column]);
        EXPECT_EQ(files().columnWidth(column), widths[column]) << column;
    }
    EXPECT_FALSE(files().header()->sectionsClickable());
    EXPECT_EQ(files().selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(window->font().pixelSize(), 11);
}

// Every shipped language, and a wide font, in the real window: the buttons
// are as wide as the widest caption, in one font, and every caption is whole;
// what does not fit is offered, in order, by the overflow button's menu.
TEST_F(MainWindow, ToolButtonCaptionsAreWholeInEveryShippedLanguage)
{
    // Gives the Settings button a window to show; the last step of the test looks at whether it
    // became visible.
    QWidget settings;
    window->setSettingsWindow(&settings);
    auto *bar = component<CaptionedToolBar>("ToolBar2");
    const char *const buttons[] = {"ToolButton1", "ToolButton2", "ToolButton4", "ToolButton5", "ToolButton7"};
    const QDir folder(QStringLiteral(WAVFORGE_PROGRAM_FOLDER));
    const QStringList languages = folder.entryList({QStringLiteral("*.lng")});
    // Guards against a wrong folder, where the loop would check little and still pass. A language
    // added to the program folder has to be counted here.
    ASSERT_EQ(languages.size(), 13);
    const auto translate = [&](const QString &language) {
        window->Language1().SetLanguageFile(folder.filePath(language));
        window->Language1().Translate();
    };
    // First English in a font wider than the form's, then every language.
    bar->setFont(pixelFont(14));
    // Fourteen passes: English in the wide font, then the thirteen files, English among them, in
    // the window's own font.
    for (const QString &language : QStringList{QStringLiteral("English.lng")} + languages) {
        translate(language);
        // Layout work posted by the new captions or font has to run before widths and positions
        // are read.
        QCoreApplication::processEvents();

        QStringList offered;
        QList<int> widths;
        for (const char *name : buttons) {
            auto *button = component<CaptionedToolButton>(name);
            EXPECT_EQ(button->font(), bar->font()) << name;
            EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(button->text()), button->captionRect().width())
                << name << " in " << language.toStdString();
            // A hidden button counts as moved to the overflow menu. Its width stays out of the
            // comparison below, but its caption has already been measured, so it must be whole as
            // well.
            if (button->isHidden()) {
                offered << button->text();
                continue;
            }
            widths << button->width();
            EXPECT_TRUE(bar->contentsRect().contains(button->geometry())) << name << " in " << language.toStdString();
        }
        // Counts the widths equal to the first one: three buttons of 80 give 3 == 3, while 80, 80,
        // 75 give 2 against 3. value(0) also copes with an empty list, where both sides are 0.
        EXPECT_EQ(std::count(widths.begin(), widths.end(), widths.value(0)), widths.size()) << language.toStdString();
        EXPECT_EQ(bar->geometry(), QRect(0, 0, 494, 50));

        QMenu *overflow = bar->overflowButton()->menu();
        EXPECT_EQ(bar->overflowButton()->isVisible(), !offered.isEmpty()) << language.toStdString();
        // The menu is never opened here, so the signal that comes before opening is sent by hand,
        // and the entries are read after it.
        emit overflow->aboutToShow();
        QStringList entries;
        for (const QAction *entry : overflow->actions())
            entries << entry->text();
        EXPECT_EQ(entries, offered) << language.toStdString();
        // Ends the wide-font pass; in later passes this sets the same font again.
        bar->setFont(window->font());
    }
    // German's long captions leave "Settings" to the overflow menu; its entry works.
    translate(QStringLiteral("German.lng"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(component<QWidget>("ToolButton7")->isHidden());
    emit bar->overflowButton()->menu()->aboutToShow();
    // Entries follow the order of the buttons, and Settings is the last button, so its entry is
    // the last one.
    bar->overflowButton()->menu()->actions().constLast()->trigger();
    EXPECT_TRUE(settings.isVisible());
}

TEST_F(MainWindow, EncoderComponentAsTheFormStoresIt)
{
    const TGogoTea &gogo = window->gogo();
    EXPECT_EQ(gogo.Priority(), ThreadPriorities::tpIdle);
    EXPECT_EQ(gogo.Frequency(), 100);
    // Processors: every usable one, see ProcessorsAreThoseTheProgramMayRunOnUnlessStored.
    EXPECT_EQ(gogo.Emphasis(), TGogoTea::_NO_EMPH);
    EXPECT_FALSE(gogo.UsePsyAnalize());
    EXPECT_FALSE(gogo.UseLPF());
    EXPECT_FALSE(gogo.UseVBR());
    EXPECT_EQ(gogo.VBRLevel(), 5);
    // 0x3f is binary 111111: the six lowest bits are set and the two above them are clear.
    EXPECT_EQ(gogo.Optimization().ToByte(), 0x3f);
    EXPECT_EQ(gogo.EncodeFormat(), TGogoTea::_FORMAT_OF_MP3);
    EXPECT_EQ(gogo.EncodeMode(), TGogoTea::_FILE);
    EXPECT_EQ(gogo.EncodeType(), TGogoTea::_JOINT);
    EXPECT_EQ(gogo.BitRate(), 128);
    // Tuples compare three values at once, in the order written. The enabled flag comes last here
    // but first in the two comparisons below.
    EXPECT_EQ((std::tuple{gogo.ExtFilter()->Low, gogo.ExtFilter()->High, gogo.ExtFilter()->Enabled}),
              (std::tuple{55, 70, false}));
    EXPECT_EQ((std::tuple{gogo.VBRBitrate()->Enabled, gogo.VBRBitrate()->Low, gogo.VBRBitrate()->High}),
              (std::tuple{false, 40, 128}));
    EXPECT_EQ((std::tuple{gogo.MSSetting()->Enabled, gogo.MSSetting()->Threshold, gogo.MSSetting()->Power}),
              (std::tuple{false, 75, 66}));
    // Bound, unlike the form: a file that fails is listed when the batch ends.
    EXPECT_TRUE(gogo.OnError);
}

// The encoder gets every processor the program may run on (a narrowed
// affinity too), or as many as a stored "processors" value says.
TEST_F(MainWindow, ProcessorsAreThoseTheProgramMayRunOnUnlessStored)
{
    // Keeps the mask the test was started with, both to restore it and to count its processors at
    // the end.
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    // Processor 0 may be outside the allowed set. With 4 to 7 allowed, the loop stops at 4;
    // choosing 0 blindly could make the narrowing call fail.
    int first = 0;
    while (!CPU_ISSET(first, &all))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    // The fixture's window was built before the mask was narrowed, so a fresh one is made. Its
    // count is only stored here and checked after the mask is restored, so a wrong count can't
    // leave later tests on a single processor.
    const int narrowed = Tmain().gogo().Processors();
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(narrowed, 1);
    EXPECT_EQ(Tmain().gogo().Processors(), CPU_COUNT(&all));

    // The hive file is replaced before another window is built, and that window then reports 3
    // however many processors are allowed.
    setFileContent(hivePath(), "Windows Registry Editor Version 5.00\r\n\r\n"
                               "[HKEY_CURRENT_USER\\Software\\Lumiq\\Wavforge\\Settings]\r\n"
                               "\"processors\"=dword:00000003\r\n");
    EXPECT_EQ(Tmain().gogo().Processors(), 3);
}

// A help viewer that counts the contents it is asked to open.
class ContentsViewer final : public platform::ICustomHelpViewer {
public:
    // ChooseRecording looks for this very name, so the two strings must stay equal.
    QString QueryName() override { return QStringLiteral("Recording"); }
    // Without keyword matches the viewer takes part through its contents alone.
    int KeywordMatches(const QString &) override { return 0; }
    QStringList KeywordEntries(const QString &) override { return {}; }
    bool HasContents() override { return true; }
    void OpenContents() override { ++opened; }
    void OpenKeyword(const QString &) override {}
    void TakeViewerNumber(int) override {}
    void CloseHelpWindows() override {}
    void Detach() override {}

    int opened = 0;
};

// Answers the help system's choice between viewers by name, so the counting viewer is picked
// wherever it stands in the list. For {"Other", "Recording"} the answer is 1; when the name is
// absent, indexOf gives -1.
class ChooseRecording final : public platform::IHelpSelector {
public:
    int ChooseKeyword(const QStringList &) override { return -1; }
    int ChooseContents(const QStringList &names) override { return int(names.indexOf(QStringLiteral("Recording"))); }
};

// Each command starts from the same known state, is clicked once, and then has the effects of all
// handlers checked, not just its own. A command bound to the wrong handler therefore fails twice:
// its own effect is missing and a foreign one appears.
TEST_F(MainWindow, EveryCommandRunsItsHandler)
{
    enum class Handler { AddFiles, Delete, Clear, Convert, Cancel, Settings, Language, Contents, Link, About };
    const std::pair<const char *, Handler> bindings[] = {
        {"ToolButton1", Handler::AddFiles},   {"AddFile2", Handler::AddFiles},       {"AddFile1", Handler::AddFiles},
        {"ToolButton2", Handler::Delete},     {"RemoveFile1", Handler::Delete},      {"DeleteFile1", Handler::Delete},
        {"ClearFileList1", Handler::Clear},   {"ClearAll1", Handler::Clear},         {"ToolButton4", Handler::Convert},
        {"Conver1", Handler::Convert},        {"Convert1", Handler::Convert},        {"ToolButton5", Handler::Cancel},
        {"Stopconversion1", Handler::Cancel}, {"ToolButton7", Handler::Settings},    {"Configure1", Handler::Settings},
        {"Language2", Handler::Language},     {"Contents1", Handler::Contents},      {"HomePage1", Handler::Link},
        {"echSupport1", Handler::Link},       {"SonaroMP3Recorder1", Handler::Link}, {"Wavforge1", Handler::Link},
        {"About1", Handler::About},
    };
    // What the other handlers act on: the dialogs, the help viewer, a browser.
    QWidget settings, languageDialog, about;
    // These two dialogs are found through the component tree by object name, so they are named
    // before being added. The settings window is handed to the main window directly.
    languageDialog.setObjectName(QStringLiteral("langdlg"));
    about.setObjectName(QStringLiteral("about"));
    platform::ComponentTree::addWindow(&languageDialog);
    platform::ComponentTree::addWindow(&about);
    window->setSettingsWindow(&settings);
    const auto viewer = std::make_shared<ContentsViewer>();
    platform::AddHelpViewer(viewer);
    platform::helpSystem().InstallSelector(std::make_shared<ChooseRecording>());
    const RecordingProgram browser(folderPath() + QStringLiteral("/bin/browser"),
                                   folderPath() + QStringLiteral("/runs"));
    registerHtmlOpenCommand(QLatin1Char('"') + browser.path() + QStringLiteral("\" \"%1\""));

    const QString a = file(QStringLiteral("a.wav"));
    int links = 0;
    for (const auto &[name, handler] : bindings) {
        files().clear();
        // With rows Convert would start a batch; its empty-list box shows the binding.
        if (handler != Handler::Convert) {
            // The same path twice gives two rows. With only the first selected, a delete leaves
            // one row and a clear leaves none, so the two handlers can be told apart.
            window->addNames({a, a});
            files().topLevelItem(0)->setSelected(true);
        }
        // Clears the text an earlier cancel left, which would otherwise look like the effect of
        // the next command.
        component<StatusPanels>("StatusBar1")->setText(0, QString());
        for (QWidget *dialog : {&settings, &languageDialog, &about})
            dialog->hide();
        chosen = {a, a};
        // Counters keep growing over the loop, so the checks below compare differences with these
        // starting values.
        const int dialogsBefore = dialogShown;
        const std::size_t boxesBefore = shownBoxes().size();
        const int contentsBefore = viewer->opened;

        click(name);

        // Adding puts the two chosen files after the two present, 4 in all; deleting leaves 1 of
        // 2; clearing leaves 0, and Convert began with 0. The remaining handlers must leave both
        // rows alone.
        const int rows = handler == Handler::AddFiles                               ? 4
                         : handler == Handler::Delete                               ? 1
                         : handler == Handler::Clear || handler == Handler::Convert ? 0
                                                                                    : 2;
        EXPECT_EQ(files().topLevelItemCount(), rows) << name;
        EXPECT_EQ(dialogShown - dialogsBefore, handler == Handler::AddFiles ? 1 : 0) << name;
        EXPECT_EQ(shownBoxes().size() - boxesBefore, handler == Handler::Convert ? 1u : 0u) << name;
        EXPECT_EQ(panel(0), handler == Handler::Cancel ? QStringLiteral("Coversion aborted!") : QString()) << name;
        EXPECT_EQ(settings.isVisible(), handler == Handler::Settings) << name;
        EXPECT_EQ(languageDialog.isVisible(), handler == Handler::Language) << name;
        EXPECT_EQ(about.isVisible(), handler == Handler::About) << name;
        EXPECT_EQ(viewer->opened - contentsBefore, handler == Handler::Contents ? 1 : 0) << name;
        if (handler == Handler::Link) {
            ++links;
            // Records add up in one folder, so the third link waits for three. Waiting here also
            // keeps a slow browser start from being credited to a later command.
            EXPECT_EQ(browser.waitForRecords(size_t(links)).size(), size_t(links)) << name;
        }
    }
    // Four bindings are links; a fifth record would mean that some other command had started the
    // browser.
    EXPECT_EQ(browser.records().size(), 4u);
    platform::unloadHelpViewers();
    // Both dialogs are locals, so they leave the tree before they are destroyed at the end of the
    // test.
    platform::ComponentTree::removeWindow(&languageDialog);
    platform::ComponentTree::removeWindow(&about);
}

TEST_F(MainWindow, InsAndDelKeysAndTheListsPopup)
{
    QApplication::setActiveWindow(window.get());
    // Key presses reach menu shortcuts only in an active window, so the test stops here if
    // activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    chosen = {file(QStringLiteral("a.wav")), file(QStringLiteral("b.wav"))};
    QTest::keyClick(&files(), Qt::Key_Insert);
    EXPECT_EQ(captions(), (QStringList{"a.wav", "b.wav"}));
    // Leaves exactly one row selected whatever adding did to the selection, so Del must remove
    // a.wav and keep b.wav.
    files().clearSelection();
    files().topLevelItem(0)->setSelected(true);
    QTest::keyClick(&files(), Qt::Key_Delete);
    EXPECT_EQ(captions(), QStringList{"b.wav"});

    auto *popup = component<QMenu>("BcBarPopupMenu1");
    // Stands in for a right click at that point of the list.
    emit files().customContextMenuRequested(QPoint(10, 10));
    EXPECT_TRUE(popup->isVisible());
    popup->hide();
}

TEST_F(MainWindow, ShiftF10OpensTheListsPopupAtTheCurrentRow)
{
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    chosen = {file(QStringLiteral("a.wav")), file(QStringLiteral("b.wav")), file(QStringLiteral("c.wav"))};
    click("ToolButton1");
    files().setFocus();
    auto *popup = component<QMenu>("BcBarPopupMenu1");
    // Only the distance between the two popup positions is compared, so the test needs no
    // knowledge of where the window stands. With rows 18 pixels high, the first and third row
    // would give 36 on both sides.
    QList<int> tops;
    for (int row : {0, 2}) {
        files().setCurrentItem(files().topLevelItem(row));
        // Sent to the native window rather than to the list, so the key takes the path of a real
        // key press.
        QTest::keyClick(window->windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
        EXPECT_TRUE(popup->isVisible()) << row;
        tops << popup->y();
        // An open popup would receive the next key itself, so it is closed before the next row is
        // tried.
        popup->hide();
    }
    const QTreeWidgetItem *first = files().topLevelItem(0), *third = files().topLevelItem(2);
    EXPECT_EQ(tops.last() - tops.first(), files().visualItemRect(third).top() - files().visualItemRect(first).top());
    // F10 alone is the menu bar's.
    QTest::keyClick(window->windowHandle(), Qt::Key_F10);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(window->menuBar()->activeAction(), window->menuBar()->actions().first());
}

TEST_F(MainWindow, HelpFileIsInTheProgramFolderWhateverTheCurrentFolder)
{
    const QString previous = QDir::currentPath();
    // The window is built while another folder is current; a help path made from the current
    // folder would then point into the temporary folder and fail below.
    ASSERT_EQ(::chdir(QFile::encodeName(folderPath()).constData()), 0);
    // Without this reset, make_unique would build the new window while the old one still existed.
    window.reset();
    window = std::make_unique<Tmain>();
    // Restored before the expectations, so later tests don't run in a temporary folder that has
    // been removed.
    ASSERT_EQ(::chdir(QFile::encodeName(previous).constData()), 0);

    const QString expected = QStringLiteral(WAVFORGE_TEST_DIR "/wavforge.chm");
    EXPECT_EQ(window->property("HelpFile").toString(), expected);
    EXPECT_EQ(qApp->property("HelpFile").toString(), expected);
    EXPECT_EQ(window->property("HelpContext").toInt(), 1000);
}

TEST_F(MainWindow, ClosingWithADialogOpenStillSavesAndEnds)
{
    // Changed in memory only. Finding 2 in the registry afterwards shows that closing wrote the
    // settings.
    config.language = 2;
    QDialog dialog(window.get());
    dialog.show();
    // Has to be listening before the click, since the signal is sent while the window closes.
    QSignalSpy closed(window.get(), &Tmain::closed);
    click("Exit1");

    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(closed.count(), 1);
    platform::Registry registry;
    ASSERT_TRUE(registry.openKey(QStringLiteral("Software\\Lumiq\\Wavforge\\Settings"), false));
    EXPECT_EQ(registry.readInteger(QStringLiteral("language")), 2);
    // Settings the test didn't touch are written along with the changed one: 128 is the bit rate
    // the form gives the encoder, and the path is the program folder.
    EXPECT_EQ(registry.readInteger(QStringLiteral("bps")), 128);
    EXPECT_EQ(registry.readString(QStringLiteral("path")), platform::programFolder());
}

}  // namespace
