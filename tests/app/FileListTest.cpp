// The file list: adding by dialog, drop and arguments, delete, clear, and a
// file that cannot be opened.

#include "MainWindowFixture.h"
#include "QtPrinters.h"

#include "FileIntake.h"
#include "FileListView.h"
#include "FileNames.h"
#include "HostileFolder.h"
#include "Startup.h"
#include "WavSources.h"
#include "WavSummary.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using FileList = MainWindowFixture;

// Drives the main window as a user would and checks the rows and message boxes that result. A test
// puts paths in the fixture's `chosen` and clicks a named control, or sends drop events through
// `dropOn`, then compares `captions()`, `row()` and `shownBoxes()`. A drop returns before its
// files are read, so `waitForIntake()` has to come before the checks of its rows. `BigDrop` builds
// a tree large enough that reading it takes several slices, which lets tests add, clear or close
// while a drop is under way.
TEST_F(FileList, ChosenFilesAppendRowsInTheDialogsOrder)
{
    // Given out of name order, so a list that sorted its rows would fail the check of the
    // captions.
    chosen = {file(QStringLiteral("b.wav")), file(QStringLiteral("a.wav"))};
    click("ToolButton1");
    chosen = {file(QStringLiteral("c.wav")), file(QStringLiteral("a.wav")), file(QStringLiteral("b.wav"))};
    click("AddFile2");

    EXPECT_EQ(captions(), (QStringList{"b.wav", "a.wav", "c.wav", "a.wav", "b.wav"}));
    const QString folder = folderPath() + u'/';
    // 4410 frames of 16-bit stereo with a LIST chunk: a tenth of a second.
    const qint64 size = QFileInfo(folder + QStringLiteral("a.wav")).size();
    // The columns are name, format, folder with its closing slash, length and size. A tenth of a
    // second shows as 0:00, and the size is compared through the formatter because the exact byte
    // count is not fixed here.
    EXPECT_EQ(row(1), (QStringList{"a.wav", "PCM 44100", folder, "0:00", WavSummary::sizeText(uint64_t(size))}));
    EXPECT_EQ(row(1), row(3)) << "the same file twice gives two identical rows";
    EXPECT_EQ(dialogShown, 2);
}

TEST_F(FileList, CancelledDialogChangesNothing)
{
    chosen = {file(QStringLiteral("a.wav"))};
    click("AddFile1");
    // An empty choice stands for a cancelled dialog; the row added before must survive it.
    chosen.clear();
    click("ToolButton1");
    EXPECT_EQ(captions(), QStringList{"a.wav"});
    EXPECT_TRUE(shownBoxes().empty());
}

TEST_F(FileList, DeleteRemovesTheSelectedRowsOnly)
{
    for (const char *name : {"1.wav", "2.wav", "3.wav", "4.wav", "5.wav"})
        chosen << file(QString::fromLatin1(name));
    click("ToolButton1");
    // Adding may leave a selection of its own, so it is cleared to make the two rows below the
    // whole selection.
    files().clearSelection();
    // Indexes count from 0, so 1 and 3 are 2.wav and 4.wav. Once 2.wav goes, 4.wav moves to index
    // 2, so a delete that walked up by stale indexes would take 5.wav instead.
    files().topLevelItem(1)->setSelected(true);
    files().topLevelItem(3)->setSelected(true);

    click("ToolButton2");
    EXPECT_EQ(captions(), (QStringList{"1.wav", "3.wav", "5.wav"}));

    // Index 2 is now 5.wav. setSelected adds to the selection, so a row left selected by the last
    // delete would vanish as well and fail the check.
    files().topLevelItem(2)->setSelected(true);
    click("RemoveFile1");
    EXPECT_EQ(captions(), (QStringList{"1.wav", "3.wav"}));
    files().topLevelItem(0)->setSelected(true);
    click("DeleteFile1");
    EXPECT_EQ(captions(), QStringList{"3.wav"});
}

// The real pointer: rows 2 and 4 chosen with Ctrl, the pointer crossing rows
// 3, 2 and 1 on its way to "Delete" leaves them chosen; resting on a row
// selects it.
TEST_F(FileList, OnlyARestingPointerSelectsARow)
{
    for (const char *name : {"1.wav", "2.wav", "3.wav", "4.wav", "5.wav"})
        chosen << file(QString::fromLatin1(name));
    click("ToolButton1");
    auto &view = *component<FileListView>("files");
    EXPECT_EQ(view.hoverTime(), 400);
    // Nothing rests while the test moves on, however slowly it runs.
    view.setHoverTime(24 * 60 * 60 * 1000);
    QWidget *viewport = view.viewport();
    // The rectangle is in viewport coordinates, which is why the mouse events go to the viewport
    // and not to the view itself.
    const auto centre = [&view](int row) { return view.visualItemRect(view.topLevelItem(row)).center(); };
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, centre(1));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, centre(3));
    // The path crosses row 1, which is selected, as well as rows 2 and 0, which are not; neither
    // kind may change.
    for (const int row : {2, 1, 0})
        QTest::mouseMove(viewport, centre(row));
    auto *deleteButton = component<QWidget>("ToolButton2");
    QTest::mouseMove(deleteButton);
    QTest::mouseClick(deleteButton, Qt::LeftButton);
    EXPECT_EQ(captions(), (QStringList{"1.wav", "3.wav", "5.wav"}));

    // Back to the short time, so that resting on a row now takes effect. The selection is polled
    // because it changes only once the event loop has run for that long.
    view.setHoverTime(FileListView::defaultHoverTime);
    QTest::mouseMove(viewport, centre(1));
    EXPECT_TRUE(waitUntil([&view] { return view.selectedItems() == QList{view.topLevelItem(1)}; }));
}

TEST_F(FileList, ClearRemovesEveryRow)
{
    for (const char *action : {"ClearFileList1", "ClearAll1"}) {
        chosen = {file(QStringLiteral("a.wav")), file(QStringLiteral("b.wav"))};
        click("ToolButton1");
        // Makes sure there is something to clear, so the zero below is the work of the action; it
        // also shows that the round before left nothing behind.
        ASSERT_EQ(files().topLevelItemCount(), 2);
        click(action);
        EXPECT_EQ(files().topLevelItemCount(), 0) << action;
    }
}

// With more rows than the list shows, the scroll bar takes its width from the
// Path column, so the Size column stays whole; without it the form's widths
// come back.
TEST_F(FileList, ColumnsFitBesideTheScrollBar)
{
    // One file forty times is enough, as repeated files keep rows of their own.
    for (int i = 0; i < 40; ++i)
        chosen << file(QStringLiteral("a.wav"));
    click("ToolButton1");
    auto &view = *component<QTreeWidget>("files");
    ASSERT_TRUE(waitUntil([&] { return view.verticalScrollBar()->isVisible(); }));
    // Column 4 is Size. Its width alone would not show a column pushed out of sight, so its right
    // edge is also held against the viewport.
    const QRect sizeCell = view.visualRect(view.model()->index(0, 4));
    EXPECT_EQ(sizeCell.width(), 57);
    EXPECT_LE(sizeCell.right(), view.viewport()->rect().right());

    click("ClearAll1");
    EXPECT_TRUE(waitUntil([&] { return !view.verticalScrollBar()->isVisible(); }));
    EXPECT_EQ(view.columnWidth(2), 190);
}

// Files are taken in the order chosen: a.wav keeps its row, the missing file raises one error box,
// and c.wav after it is never added.
TEST_F(FileList, UnreadableFileStopsTheAddingThere)
{
    const QString missing = folderPath() + QStringLiteral("/gone.wav");
    chosen = {file(QStringLiteral("a.wav")), missing, file(QStringLiteral("c.wav"))};
    click("ToolButton1");

    EXPECT_EQ(captions(), QStringList{"a.wav"});
    // Fatal on failure, because front() on an empty list is undefined.
    ASSERT_EQ(shownBoxes().size(), 1u);
    const RecordedMessageBox &box = shownBoxes().front();
    EXPECT_EQ(box.text, QStringLiteral("Cannot open file \"%1\". No such file or directory.").arg(missing));
    EXPECT_EQ(box.caption, QStringLiteral("Lumiq MP3 Encoder"));
    EXPECT_EQ(box.icon, platform::MessageIcon::Stop);
    EXPECT_EQ(box.buttons, platform::MessageButtons::Ok);
}

// A file named in the dialog gets a row whatever its extension or content, unlike one found inside
// a dropped folder, where notes.txt is passed over.
TEST_F(FileList, ShortAndForeignFilesGetRowsFromTheirBytes)
{
    chosen = {file(QStringLiteral("tiny.wav"), gogotest::Bytes(10, 0xff)),
              file(QStringLiteral("notes.txt"), gogotest::Bytes(40, 0))};
    click("ToolButton1");
    // Bytes 0-9 are 0xff; the rest of the header counts as zero.
    EXPECT_EQ(row(0).mid(1, 1), QStringList{" 0"});
    // From column 3 on, which leaves out the folder: ten bytes round down to 0.00Mb.
    EXPECT_EQ(row(0).mid(3), (QStringList{"0:00", "0.00Mb"}));
    EXPECT_EQ(row(1).mid(1, 1), QStringList{" 0"});
}

// Drops `paths` on the list as a file manager does; returns when the drop
// event has.
void dropOn(QTreeWidget &list, const QStringList &paths)
{
    // Lives on the stack while both events only point to it. That holds because sendEvent returns
    // after the handler has run, so a handler must copy the URLs it wants to read later.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    QWidget *viewport = list.viewport();
    const QPoint at = viewport->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    // A fatal failure here leaves only this helper; the test that called it runs on.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    EXPECT_TRUE(drop.isAccepted());
}

TEST_F(FileList, DroppedFolderAddsItsWavFilesInNameOrder)
{
    QDir(folderPath()).mkpath(QStringLiteral("drop/sub"));
    file(QStringLiteral("drop/b.WAV"));
    file(QStringLiteral("drop/a.wav"));
    file(QStringLiteral("drop/notes.txt"), gogotest::Bytes(40, 0));
    file(QStringLiteral("drop/sub/c.wav"));
    const QString single = file(QStringLiteral("single.wav"));

    dropOn(files(), {folderPath() + QStringLiteral("/drop"), single});
    waitForIntake();

    EXPECT_EQ(captions(), (QStringList{"a.wav", "b.WAV", "c.wav", "single.wav"}));
    EXPECT_EQ(row(2)[2], folderPath() + QStringLiteral("/drop/sub/"));
}

// The drag source waits for the drop to return; the warning comes after.
TEST_F(FileList, DropReturnsBeforeItsSkipWarningShows)
{
    QDir(folderPath()).mkpath(QStringLiteral("drop"));
    file(QStringLiteral("drop/a.wav"));
    const QString dangling = folderPath() + QStringLiteral("/drop/dangling.wav");
    // The target is relative to the link's own folder, where no gone.wav exists, so the name looks
    // like a WAV file but cannot be opened.
    ASSERT_TRUE(QFile::link(QStringLiteral("gone.wav"), dangling));

    dropOn(files(), {folderPath() + QStringLiteral("/drop")});
    // Has to be checked before waitForIntake(), which lets the events run that bring up the
    // warning.
    EXPECT_TRUE(shownBoxes().empty()) << "shown before the drop returned";
    waitForIntake();

    EXPECT_EQ(captions(), QStringList{"a.wav"});
    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(shownBoxes()[0].text, QStringLiteral("Skipped, as no readable WAV files:\n") + dangling);
    EXPECT_EQ(shownBoxes()[0].icon, platform::MessageIcon::Warning);
}

// A folder adds what it can and says once what it left out; a file named by
// itself that is no regular file stops the adding with its error, at once.
TEST_F(FileList, HostileFoldersAndNamesNeverHangAndSkipOnlyWhatCannotBeRead)
{
    const QString drop = QString::fromStdString(gogotest::makeHostileFolder(folderPath().toStdString()));
    QDir(folderPath()).mkpath(QStringLiteral("many"));
    QStringList dangling;
    // Twelve links, 10.wav to 21.wav. Two digits throughout keep name order and number order the
    // same; the box lists ten of them and counts the other two, while the details hold all twelve.
    for (int i = 10; i < 22; ++i) {
        dangling << folderPath() + QStringLiteral("/many/%1.wav").arg(i);
        QFile::link(QStringLiteral("gone.wav"), dangling.last());
    }
    const struct {
        QStringList names;
        QStringList rows;
        platform::MessageIcon icon;
        QString text;
        QString details;  // of a list cut short
    } cases[] = {
        {{drop},
         {"a.wav", "b.WAV", "c.wav"},
         platform::MessageIcon::Warning,
         QStringLiteral("Skipped, as no readable WAV files:\n%1/dangling.wav\n%1/fifo.wav").arg(drop),
         {}},
        {{drop + QStringLiteral("/fifo.wav"), drop + QStringLiteral("/sub/a.wav")},
         {},
         platform::MessageIcon::Stop,
         QStringLiteral("Cannot open file \"%1/fifo.wav\". Not a regular file.").arg(drop),
         {}},
        {{drop + QStringLiteral("/x.wav")}, {"c.wav"}, platform::MessageIcon::None, {}, {}},
        {{folderPath() + QStringLiteral("/many"), drop + QStringLiteral("/sub/a.wav")},
         {"a.wav"},
         platform::MessageIcon::Warning,
         QStringLiteral("Skipped, as no readable WAV files:\n") + dangling.first(10).join(u'\n')
             + QStringLiteral("\nand 2 more"),
         QStringLiteral("Skipped, as no readable WAV files:\n") + dangling.join(u'\n')},
    };
    for (const auto &c : cases) {
        files().clear();
        // Boxes pile up over the cases, so each case looks only at those from this index on.
        const std::size_t boxesBefore = shownBoxes().size();
        // Emitted directly, which skips the drag events and tests just what the window does with
        // the names.
        emit component<FileListView>("files")->namesDropped(c.names);
        waitForIntake();
        EXPECT_EQ(captions(), c.rows) << c.names.join(u' ').toStdString();
        const std::vector<RecordedMessageBox> boxes(shownBoxes().begin() + qsizetype(boxesBefore), shownBoxes().end());
        // A case with an empty text expects no box at all.
        ASSERT_EQ(boxes.size(), c.text.isEmpty() ? 0u : 1u) << c.names.join(u' ').toStdString();
        if (!boxes.empty()) {
            EXPECT_EQ(boxes[0].text, c.text);
            // `this->` reaches the fixture's member, which the local `boxes` hides. The details
            // are indexed like all boxes shown so far, so the first box of this case is at
            // boxesBefore.
            EXPECT_EQ((**this->boxes).details().at(boxesBefore), c.details);
            EXPECT_EQ(boxes[0].icon, c.icon);
            EXPECT_EQ(boxes[0].caption, QStringLiteral("Lumiq MP3 Encoder"));
        }
    }
}

// A folder of many WAV files in subfolders, whose byte order is known: "0.wav"
// first, then a/0000.wav ... a/0599.wav, then b/0000.wav ...; and a dangling
// link, which is skipped.
class BigDrop : public MainWindowFixture {
protected:
    // Two folders of 600 and 0.wav make 1201 rows, enough for reading to take more than one slice.
    static constexpr int perFolder = 600;

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        QDir(folderPath()).mkpath(QStringLiteral("big/a"));
        QDir(folderPath()).mkpath(QStringLiteral("big/b"));
        QStringList names{QStringLiteral("big/0.wav")};
        for (const char *sub : {"a", "b"}) {
            // Padded to four digits, as 7 becomes 0007.wav, so that byte order is number order.
            for (int i = 0; i < perFolder; ++i)
                names << QStringLiteral("big/%1/%2.wav").arg(QLatin1String(sub)).arg(i, 4, 10, QChar(u'0'));
        }
        // Made in reverse, so no order of the file system's passes for the names'.
        const gogotest::Bytes wav = gogotest::toneWav({1, 8000, 16}, 8, 440.0);
        for (auto name = names.crbegin(); name != names.crend(); ++name)
            file(*name, wav);
        for (const QString &name : names)
            expected << folderPath() + u'/' + name;
        // Sorts after every digit name in big/b, so it is the last entry met.
        QFile::link(QStringLiteral("gone.wav"), folderPath() + QStringLiteral("/big/b/zz.wav"));
    }

    QStringList paths() const
    {
        // The folder column ends in a slash, so folder and name join into the full path.
        QStringList texts;
        for (int i = 0; i < files().topLevelItemCount(); ++i)
            texts << row(i)[2] + row(i)[0];
        return texts;
    }

    QString big() const { return folderPath() + QStringLiteral("/big"); }
    FileIntake &intake() const { return *component<FileIntake>("intake"); }

    QStringList expected;
};

TEST_F(BigDrop, RowsComeInSlicesInNameOrderThenTheSkipWarning)
{
    std::vector<int> rowsSeen;
    // Records how many rows the list holds at each slice. With the window as context, the
    // connection ends when the window does.
    QObject::connect(&intake(), &FileIntake::rowsRead, window.get(),
                     [&] { rowsSeen.push_back(files().topLevelItemCount()); });
    dropOn(files(), {big()});
    waitForIntake();

    EXPECT_EQ(paths(), expected);
    ASSERT_GT(rowsSeen.size(), 1u) << "all rows came at once";
    EXPECT_LT(rowsSeen.front(), expected.size());
    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(shownBoxes()[0].text, QStringLiteral("Skipped, as no readable WAV files:\n") + big() + "/b/zz.wav");
}

// Files chosen in the dialog while a drop is still read come after it; a
// second drop after the first.
TEST_F(BigDrop, LaterAddingsComeAfterTheDropUnderWay)
{
    const QString single = file(QStringLiteral("single.wav"));
    const QString second = file(QStringLiteral("second.wav"));
    dropOn(files(), {big()});
    // Delivers what the drop has posted without waiting for the reading to end; the assertion
    // after it proves that the intake is still at work when the dialog's file arrives.
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(intake().busy());
    chosen = {single};
    click("ToolButton1");
    dropOn(files(), {second});
    waitForIntake();

    EXPECT_EQ(paths(), (expected + QStringList{single, second}));
}

TEST_F(BigDrop, ClearDuringTheDropEndsIt)
{
    // Fires for the first slice only. Were it to stay connected, it would clear the second drop
    // below too.
    QObject::connect(
        &intake(), &FileIntake::rowsRead, window.get(), [&] { window->Clear(); }, Qt::SingleShotConnection);
    dropOn(files(), {big()});
    waitForIntake();
    EXPECT_EQ(files().topLevelItemCount(), 0);
    // The folder holds a dangling link, so an ended drop must also give up its skip warning.
    EXPECT_TRUE(shownBoxes().empty());

    dropOn(files(), {big()});
    waitForIntake();
    EXPECT_EQ(paths(), expected) << "the intake takes drops again";
}

TEST_F(BigDrop, ClosingDuringTheDropEndsAtOnce)
{
    dropOn(files(), {big()});
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(intake().busy());
    window->close();
    // Destroys the window with the reading unfinished; the events processed next would reveal
    // anything still aimed at it. `files()` and `intake()` must not be used after this.
    window.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(shownBoxes().empty());
}

TEST_F(FileList, ArgumentsAreAddedWithTheirBytesAndFolder)
{
    const QByteArray folder = QFile::encodeName(folderPath());
    const QByteArray latin1Name = "caf\xe9.wav";  // no UTF-8
    gogotest::writeFile((folder + '/' + latin1Name).toStdString(), gogotest::toneWav({2, 44100, 16}, 441, 440.0));
    const QString previous = QDir::currentPath();
    // The argument is a bare name, so its folder can come only from the working directory, which
    // must be set before the names are added.
    ASSERT_EQ(::chdir(folder.constData()), 0);
    window->addNames(WavSources::fromArguments({latin1Name}));
    // The working directory belongs to the whole process, so it is put back before any check that
    // could end the test early.
    ASSERT_EQ(::chdir(QFile::encodeName(previous).constData()), 0);

    ASSERT_EQ(files().topLevelItemCount(), 1);
    // Turning the shown text back into bytes must give the very name on disk; a lossy decoding of
    // the lone 0xe9 would fail here.
    EXPECT_EQ(platform::FileNames::toNative(row(0)[2] + row(0)[0]), folder + '/' + latin1Name);
    EXPECT_TRUE(shownBoxes().empty());
    ::unlink((folder + '/' + latin1Name).constData());  // QTemporaryDir cannot name it
}

}  // namespace
