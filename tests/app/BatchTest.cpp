// The batch on the scripted library double: status texts, stops, refusals.

#include "MainWindowFixture.h"
#include "QtPrinters.h"

#include "BatchConversion.h"
#include "FileListView.h"
#include "GogoTea.h"
#include "OutputPlace.h"
#include "gogo_double.h"

#include <QDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// What the window showed after each of its batch handlers ran.
struct Shown {
    QString event;
    QString panel0;
    QString panel1;
    int bar;
    // Compares the four fields in turn; EXPECT_EQ on whole vectors of steps relies on it.
    bool operator==(const Shown &) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Shown.
// Without it a failed comparison would print raw bytes instead of the texts.
void PrintTo(const Shown &shown, std::ostream *out)
{
    *out << shown.event.toStdString() << " [" << shown.panel0.toStdString() << "] [" << shown.panel1.toStdString()
         << "] " << shown.bar;
}

class Batch : public MainWindowFixture {
protected:
    void SetUp() override
    {
        // The double is reset before the base sets up the window, and the handlers are wrapped
        // after that, since they wrap what the window has put there.
        gogoDouble_reset();
        MainWindowFixture::SetUp();
        TGogoTea &gogo = window->gogo();
        // The form's idle priority starves the worker on a busy machine.
        gogo.SetPriority(ThreadPriorities::tpNormal);
        // Record what each handler left on screen, after the window's own handler.
        gogo.OnProgress = [this, handler = gogo.OnProgress](TGogoTea *sender, int now, int all) {
            // `handler` was copied out of OnProgress before the assignment, so this calls the
            // window's handler and not the lambda itself.
            handler(sender, now, all);
            record(QStringLiteral("progress %1/%2").arg(now).arg(all));
        };
        gogo.OnFinish = [this, handler = gogo.OnFinish](TGogoTea *sender, bool aborted) {
            handler(sender, aborted);
            record(aborted ? QStringLiteral("finish aborted") : QStringLiteral("finish"));
        };
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        gogoDouble_reset();
    }

    // Matches by prefix so that a test need not know the frame total. The slash in "progress 0/"
    // or "progress 100/" belongs in the prefix: "progress 1" would match 100 as well as 1000.
    bool saw(QStringView eventStart) const
    {
        return std::any_of(shown.begin(), shown.end(),
                           [&](const Shown &step) { return step.event.startsWith(eventStart); });
    }
    void record(const QString &event) { shown.push_back({event, panel(0), panel(1), progress()}); }
    // Records the window as the click leaves it, without waiting. The one-row test expects this
    // step ahead of the first progress report.
    void convert()
    {
        click("ToolButton4");
        record(QStringLiteral("convert"));
    }
    // Looks at the last recorded step and not at the live panel, so when the wait ends the record
    // of the finish is already in `shown` and can be compared.
    bool finishedWith(const QString &text)
    {
        return waitUntil([&] { return !shown.empty() && shown.back().panel0 == text; });
    }
    void add(const QStringList &names)
    {
        // Empties the choice first, so a second call adds its own names and not the earlier ones
        // again.
        chosen.clear();
        for (const QString &name : names)
            chosen << file(name);
        click("ToolButton1");
    }
    // Source and destination names the library received, in order.
    static std::vector<std::string> libraryFiles()
    {
        std::vector<std::string> names;
        for (int i = 0; i < gogoDouble_callCount(); ++i) {
            GogoDoubleCall call{};
            gogoDouble_call(i, &call);
            // The library gets many settings through this entry; these two items carry the names.
            // For song.wav the list becomes the path of song.wav followed by that of song.mp3.
            if (std::string(call.entry) == "MPGE_setConfigure" && (call.item == 1 || call.item == 2))
                names.emplace_back(call.text);
        }
        return names;
    }
    static int framesProcessed()
    {
        int frames = 0;
        for (int i = 0; i < gogoDouble_callCount(); ++i) {
            GogoDoubleCall call{};
            gogoDouble_call(i, &call);
            // The comparison counts as 1 for a processed frame and 0 for another call.
            frames += std::string(call.entry) == "MPGE_processFrame";
        }
        return frames;
    }

    std::vector<Shown> shown;
};

TEST_F(Batch, OneRowShowsItsNameThenTheProgressThenTheEnd)
{
    gogoDouble_setFrameTotal(250);
    add({QStringLiteral("song.wav")});
    convert();
    ASSERT_TRUE(finishedWith(QStringLiteral("Conversion compleate")));

    // The first file is announced by its bare name, later ones by their full path. The reports
    // come at 0, 100, 200 and the last frame, 250; 200 * 100 / 250 gives 80.
    const QString name = QStringLiteral("Process file song.wav");
    EXPECT_EQ(shown, (std::vector<Shown>{{"convert", name, "", 0},
                                         {"progress 0/250", name, "Progress: 0%", 0},
                                         {"progress 100/250", name, "Progress: 40%", 40},
                                         {"progress 200/250", name, "Progress: 80%", 80},
                                         {"progress 250/250", name, "Progress: 100%", 100},
                                         {"finish", "Conversion compleate", "", 0}}));
    EXPECT_EQ(files().topLevelItemCount(), 0);
    const std::string folder = folderPath().toStdString() + "/";
    EXPECT_EQ(libraryFiles(), (std::vector<std::string>{folder + "song.wav", folder + "song.mp3"}));
}

TEST_F(Batch, LaterFilesAreAnnouncedWithTheirFullPath)
{
    // The three names cover an extension in small letters, one in capitals and none at all:
    // "b.WAV" must become "b.mp3", and "c" gets ".mp3" appended.
    add({QStringLiteral("a.wav"), QStringLiteral("b.WAV"), QStringLiteral("c")});
    // The selected last row must not be taken first: the batch follows the order of the list,
    // whatever is selected.
    files().topLevelItem(2)->setSelected(true);
    convert();
    ASSERT_TRUE(finishedWith(QStringLiteral("Conversion compleate")));

    std::vector<QString> announced;
    // Runs of the same text are folded into one entry, so the number of progress reports per file
    // does not matter here.
    for (const Shown &step : shown)
        if (announced.empty() || announced.back() != step.panel0)
            announced.push_back(step.panel0);
    const QString folder = folderPath() + u'/';
    EXPECT_EQ(announced, (std::vector<QString>{"Process file a.wav", "Process file " + folder + "b.WAV",
                                               "Process file " + folder + "c", "Conversion compleate"}));
    const std::string f = folder.toStdString();
    EXPECT_EQ(libraryFiles(),
              (std::vector<std::string>{f + "a.wav", f + "a.mp3", f + "b.WAV", f + "b.mp3", f + "c", f + "c.mp3"}));
}

TEST_F(Batch, EmptyListShowsTheErrorBoxOnly)
{
    convert();
    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(shownBoxes()[0].text, QStringLiteral("No wav files selected"));
    EXPECT_EQ(shownBoxes()[0].caption, QStringLiteral("Error!"));
    EXPECT_EQ(shownBoxes()[0].icon, platform::MessageIcon::None);
    EXPECT_EQ(shownBoxes()[0].buttons, platform::MessageButtons::Ok);
    EXPECT_EQ(shown.back(), (Shown{"convert", "", "", 0}));
    // Counted since the reset in SetUp(): the empty list is refused before the library is asked
    // for anything.
    EXPECT_EQ(gogoDouble_callCount(), 0);
}

// A folder dropped while a file is encoded is read beside the encode; its
// files are converted in their turn, after the rows that were there.
TEST_F(Batch, AFolderDroppedDuringTheBatchIsConvertedInItsTurn)
{
    gogoDouble_setFrameTotal(200);
    // The pause slows the encode of a.wav, so that the folder is dropped and read while that file
    // is still in work. It is set to 0 further down to let the batch run out quickly.
    gogoDouble_setPause("MPGE_processFrame", 2000);
    add({QStringLiteral("a.wav"), QStringLiteral("b.wav")});
    QDir(folderPath()).mkpath(QStringLiteral("drop"));
    // Created out of alphabetical order, so the c, m, z expected below shows that the folder's
    // files are sorted.
    for (const char *name : {"z.wav", "m.wav", "c.wav"})
        file(QStringLiteral("drop/") + QLatin1String(name));
    convert();
    ASSERT_TRUE(waitUntil([&] { return saw(u"progress 0/"); }));
    emit component<FileListView>("files")->namesDropped({folderPath() + QStringLiteral("/drop")});
    waitForIntake();
    // a.wav is missing because a row leaves the list when its encode starts, not when it ends.
    EXPECT_EQ(captions(), (QStringList{"b.wav", "c.wav", "m.wav", "z.wav"}));
    gogoDouble_setPause("MPGE_processFrame", 0);
    ASSERT_TRUE(finishedWith(QStringLiteral("Conversion compleate")));

    const std::string f = folderPath().toStdString() + "/";
    EXPECT_EQ(libraryFiles(), (std::vector<std::string>{f + "a.wav", f + "a.mp3", f + "b.wav", f + "b.mp3",
                                                        f + "drop/c.wav", f + "drop/c.mp3", f + "drop/m.wav",
                                                        f + "drop/m.mp3", f + "drop/z.wav", f + "drop/z.mp3"}));
    EXPECT_TRUE(shownBoxes().empty());
}

TEST_F(Batch, CancelWhileIdleOnlyShowsTheAbort)
{
    add({QStringLiteral("a.wav")});
    click("ToolButton5");
    record(QStringLiteral("cancel"));
    // The second panel holds a single space after a cancel, while it is empty after a finished
    // batch.
    EXPECT_EQ(shown.back(), (Shown{"cancel", "Coversion aborted!", " ", 0}));
    EXPECT_EQ(captions(), QStringList{"a.wav"});
    EXPECT_EQ(gogoDouble_callCount(), 0);
    EXPECT_TRUE(shownBoxes().empty());
}

TEST_F(Batch, CancelMidBatchGoesOnWithTheNextRow)
{
    gogoDouble_setFrameTotal(1000);
    gogoDouble_setPause("MPGE_processFrame", 2000);
    add({QStringLiteral("a.wav"), QStringLiteral("b.wav")});
    convert();
    // Waits for the report at frame 100, so the cancel meets a file that is partly encoded.
    ASSERT_TRUE(waitUntil([&] { return saw(u"progress 100/"); }));
    click("Stopconversion1");
    record(QStringLiteral("cancel"));
    EXPECT_EQ(shown.back(), (Shown{"cancel", "Coversion aborted!", " ", 0}));
    gogoDouble_setPause("MPGE_processFrame", 0);

    // Searches anew at each call, because steps recorded during the wait can move the vector's
    // storage and invalidate an earlier iterator.
    const auto abortedFinish = [&] {
        return std::find_if(shown.begin(), shown.end(),
                            [](const Shown &step) { return step.event == u"finish aborted"; });
    };
    ASSERT_TRUE(waitUntil([&] { return abortedFinish() != shown.end(); }));
    // The recording runs after the window's own finish handler, which has by then started the next
    // row. The step of the aborted file therefore already shows b.wav.
    EXPECT_EQ(abortedFinish()->panel0, "Process file " + folderPath() + "/b.wav");
    ASSERT_TRUE(finishedWith(QStringLiteral("Conversion compleate")));
    // Two whole files would take 2 * 1000 frames.
    EXPECT_LT(framesProcessed(), 2000) << "the first file was cut short";
}

TEST_F(Batch, CancelOnTheLastFileEndsTheBatch)
{
    gogoDouble_setFrameTotal(1000);
    gogoDouble_setPause("MPGE_processFrame", 2000);
    add({QStringLiteral("a.wav")});
    convert();
    ASSERT_TRUE(waitUntil([&] { return saw(u"progress 0/"); }));
    click("ToolButton5");
    record(QStringLiteral("cancel"));
    gogoDouble_setPause("MPGE_processFrame", 0);
    ASSERT_TRUE(finishedWith(QStringLiteral("Conversion compleate")));
    // Stopping the last file still ends in the usual closing text; the event alone tells that it
    // was aborted.
    EXPECT_EQ(shown.back(), (Shown{"finish aborted", "Conversion compleate", "", 0}));
}

TEST_F(Batch, ConvertWhileBusyKeepsTheRow)
{
    gogoDouble_setFrameTotal(1000);
    gogoDouble_setPause("MPGE_processFrame", 2000);
    add({QStringLiteral("a.wav"), QStringLiteral("b.wav")});
    convert();
    // The second click comes while a.wav is still encoding. It must neither take b.wav off the
    // list nor change the panel, and b.wav is converted later in the same batch.
    convert();

    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(shownBoxes()[0].text, QStringLiteral("エンコード中に設定は変更できません."));
    EXPECT_EQ(shownBoxes()[0].icon, platform::MessageIcon::Stop);
    EXPECT_EQ(captions(), QStringList{"b.wav"});
    EXPECT_EQ(shown.back().panel0, QStringLiteral("Process file a.wav"));

    gogoDouble_setPause("MPGE_processFrame", 0);
    ASSERT_TRUE(finishedWith(QStringLiteral("Conversion compleate")));
    const std::string f = folderPath().toStdString() + "/";
    EXPECT_EQ(libraryFiles(), (std::vector<std::string>{f + "a.wav", f + "a.mp3", f + "b.wav", f + "b.mp3"}));
}

TEST_F(Batch, StartEncodeErrorStopsTheBatchWithTheRowsBelowKept)
{
    // Any file now fails to start. a.wav has already left the list by then and does not come back,
    // so the second convert() below goes on with b.wav and c.wav.
    gogoDouble_setDetectResult(4);
    add({QStringLiteral("a.wav"), QStringLiteral("b.wav"), QStringLiteral("c.wav")});
    convert();

    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(shownBoxes()[0].icon, platform::MessageIcon::Stop);
    EXPECT_EQ(shownBoxes()[0].caption, QStringLiteral("Lumiq MP3 Encoder"));
    EXPECT_EQ(shown.back().panel0, QStringLiteral("Process file a.wav"));
    EXPECT_EQ(captions(), (QStringList{"b.wav", "c.wav"}));

    gogoDouble_setDetectResult(0);
    convert();
    ASSERT_TRUE(finishedWith(QStringLiteral("Conversion compleate")));
    EXPECT_EQ(captions(), QStringList());
}

struct ProgressCase {
    int now;
    int all;
    const char *panel1;  // nullptr: unchanged
    int bar;
};

TEST_F(Batch, ProgressReports)
{
    // Percentages are cut, not rounded: 123 * 100 / 250 is 49.2 and shows as 49. A total of zero
    // or less must change nothing, which also keeps it out of the division.
    const ProgressCase cases[] = {
        {5, 0, nullptr, 0},
        {5, -3, nullptr, 0},
        {0, 250, "Progress: 0%", 0},
        {123, 250, "Progress: 49%", 49},
        {250, 250, "Progress: 100%", 100},
        // In 32 bits 2000000000 * 100 would wrap to a negative percentage.
        {2000000000, 2100000000, "Progress: 95%", 95},
        {2147483647, 2147483647, "Progress: 100%", 100},
    };
    for (const ProgressCase &c : cases) {
        // Read before each call, since an ignored report must leave whatever the case before it
        // left on screen.
        const QString before = panel(1);
        const int barBefore = progress();
        // Calls the window's handler directly, with no encode running and without the recording
        // wrapper.
        window->gogoProgress(&window->gogo(), c.now, c.all);
        EXPECT_EQ(panel(1), c.panel1 ? QString::fromUtf8(c.panel1) : before) << c.now << "/" << c.all;
        EXPECT_EQ(progress(), c.panel1 ? c.bar : barBefore) << c.now << "/" << c.all;
    }
}

TEST(DestinationPath, ReplacesTheExtensionOfTheFileName)
{
    // The extension starts at the last dot of the file name alone: "a.b.WAV" keeps "a.b", and the
    // dot in the folder "mu.sic" is not taken for one. A name that is all extension, ".wav",
    // becomes ".mp3".
    const std::pair<const char *, const char *> cases[] = {
        {"/music/track.WAV", "/music/track.mp3"}, {"/music/notes", "/music/notes.mp3"},
        {"/music/a.b.WAV", "/music/a.b.mp3"},     {"/mu.sic/notes", "/mu.sic/notes.mp3"},
        {"/music/.wav", "/music/.mp3"},
    };
    // Default output settings put the MP3 beside its source.
    for (const auto &[source, destination] : cases)
        EXPECT_EQ(plannedMp3({}, QString::fromUtf8(source), {}), QString::fromUtf8(destination));
}

}  // namespace
