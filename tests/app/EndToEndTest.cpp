// Batches through the real encoder library: three WAV files added,
// converted, and the MP3 files decoded again; failures, a refused file and
// a stopped one, with what the desktop is told on a session bus of the test's.

#include "MainWindowFixture.h"
#include "PrivateSessionBus.h"
#include "QtPrinters.h"

#include "GogoTea.h"
#include "MessageBoxes.h"
#include "Mp3Decoder.h"
#include "OutputDialog.h"
#include "OutputPlace.h"
#include "TagReader.h"

#include <QApplication>
#include <QCheckBox>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include <sys/stat.h>

namespace {

// The window's session bus, for the whole program: Qt connects to it once.
class TestSessionBus : public ::testing::Environment {
public:
    // Starts the bus and exports its address before the first test runs. Qt reads the variable
    // when it first connects to the session bus, so setting it later would leave the window on
    // another bus.
    void SetUp() override
    {
        bus = std::make_unique<PrivateBus>();
        ASSERT_FALSE(bus->address().isEmpty()) << "dbus-daemon did not start";
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus->address().toUtf8());
    }
    void TearDown() override { bus.reset(); }

    std::unique_ptr<PrivateBus> bus;
};
// GoogleTest owns the environment and deletes it, so this pointer must not be freed. It is kept so
// that fixtures can reach the bus. Registering during static initialisation puts it ahead of the
// test run.
auto *const sessionBus = static_cast<TestSessionBus *>(::testing::AddGlobalTestEnvironment(new TestSessionBus));

using EndToEnd = MainWindowFixture;

// The seed is fixed and the standard defines the generator's sequence, so the bytes are the same
// in each run. The cast keeps the low eight bits of each number.
gogotest::Bytes randomBytes(std::size_t count)
{
    std::mt19937 generator(25);
    gogotest::Bytes bytes(count);
    for (unsigned char &byte : bytes)
        byte = static_cast<unsigned char>(generator());
    return bytes;
}

TEST_F(EndToEnd, ThreeFilesBecomeThreeMp3FilesOfTheirTone)
{
    constexpr int rate = 44100;
    const std::pair<const char *, double> tones[] = {{"low.wav", 330.0}, {"mid.wav", 550.0}, {"high.wav", 880.0}};
    // 44100, 66150 and 22050 frames, or 1, 1.5 and 0.5 seconds. Lengths and tones all differ, so
    // MP3s written under each other's names would be noticed.
    const int64_t frames[] = {rate, rate * 3 / 2, rate / 2};
    for (int i = 0; i < 3; ++i)
        chosen << file(QString::fromLatin1(tones[i].first),
                       gogotest::toneWav({2, rate, 16}, frames[i], tones[i].second));
    click("ToolButton1");
    // The form's idle priority starves the worker on a busy machine.
    window->gogo().SetPriority(ThreadPriorities::tpNormal);
    click("ToolButton4");

    ASSERT_TRUE(waitUntil([&] { return panel(0) == u"Conversion compleate"; })) << panel(0).toStdString();
    EXPECT_EQ(panel(1), QString());
    EXPECT_EQ(progress(), 0);
    EXPECT_EQ(files().topLevelItemCount(), 0);
    EXPECT_TRUE(shownBoxes().empty());

    for (int i = 0; i < 3; ++i) {
        QString mp3 = chosen[i];
        mp3.replace(QStringLiteral(".wav"), QStringLiteral(".mp3"));
        ASSERT_TRUE(QFile::exists(mp3)) << mp3.toStdString();
        const gogotest::DecodedAudio audio = gogotest::decodeMp3(gogotest::readFile(mp3.toStdString()));
        EXPECT_EQ(audio.rate, rate);
        EXPECT_EQ(audio.channels, 2);
        // One MPEG-1 Layer III frame holds 1152 samples, so the decoded length may be off by at
        // most one such frame.
        EXPECT_NEAR(double(audio.frames()), double(frames[i]), 1152.0) << tones[i].first;
        EXPECT_GT(gogotest::toneShare(audio.channel(0), rate, tones[i].second), 0.9) << tones[i].first;
    }
}

// A batch where files fail during their encode: the batch goes on, ends as
// ever, and then one box names each failed file with the real cause.
TEST_F(EndToEnd, FailedFilesAreListedWithTheirCauseAfterTheBatch)
{
    const gogotest::Bytes tone = gogotest::toneWav({2, 44100, 16}, 44100, 440.0);
    const QString longName(255, u'x');  // its MP3's name is 4 bytes too long
    // The good file comes first and the two failures have different causes, so the box must carry
    // each file's own reason in the order of the list.
    chosen << file(QStringLiteral("a.wav"), tone) << file(longName, tone) << file(QStringLiteral("c.wav"), tone);
    const QString protectedMp3 = folderPath() + QStringLiteral("/c.mp3");
    gogotest::writeFile(protectedMp3.toStdString(), {'o', 'l', 'd'});
    ASSERT_EQ(::chmod(QFile::encodeName(protectedMp3).constData(), 0444), 0);
    click("ToolButton1");
    window->gogo().SetPriority(ThreadPriorities::tpNormal);
    click("ToolButton4");

    ASSERT_TRUE(waitUntil([&] { return panel(0) == u"Conversion compleate"; })) << panel(0).toStdString();
    // The closing text is no sign that the box is already there, so the box gets a wait of its
    // own.
    ASSERT_TRUE(waitUntil([&] { return !shownBoxes().empty(); }));
    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(shownBoxes()[0].caption, QStringLiteral("Error!"));
    // The long name is cut in its middle; the details hold it whole.
    const QString text = QStringLiteral("These files were not converted:\n\n%1: writing the output failed: "
                                        "the name is too long for the file system\n%2: cannot create the "
                                        "output file: write-protected");
    // The cut applies to the whole path, not to the file name alone: 45 characters, the ellipsis
    // and the last 44 make 90.
    EXPECT_EQ(shownBoxes()[0].text, text.arg(chosen[1].left(45) + QChar(0x2026) + chosen[1].right(44), chosen[2]));
    EXPECT_EQ((**boxes).details()[0], text.arg(chosen[1], chosen[2]));
    EXPECT_TRUE(QFile::exists(folderPath() + QStringLiteral("/a.mp3")));
    // The earlier MP3 must keep both its bytes and its protection: the encoder may neither replace
    // the file nor make it writable.
    EXPECT_EQ(gogotest::readFile(protectedMp3.toStdString()), (gogotest::Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(QFile::permissions(protectedMp3) & QFileDevice::WriteOwner, 0);
}

// Chosen in the output dialog as a user chooses: a folder, its structure kept,
// names from the tags, both kept where an MP3 exists; then a dropped folder
// and a file added alone.
TEST_F(EndToEnd, ABatchGoesToTheChosenFolderNamedFromItsTags)
{
    const QString music = folderPath() + QStringLiteral("/Music");
    const QString out = folderPath() + QStringLiteral("/out");
    ASSERT_TRUE(QDir().mkpath(music + QStringLiteral("/Live")));
    ASSERT_TRUE(QDir().mkpath(out + QStringLiteral("/Live/Nina")));
    // RIFF INFO fields for artist, title and track number. Under the pattern set below they give
    // "Nina/07 Sinnerman", the track padded to two digits.
    const std::vector<std::pair<std::string, std::string>> sinnerman{
        {"IART", "Nina"}, {"INAM", "Sinnerman"}, {"ITRK", "7"}};
    gogotest::writeFile((music + QStringLiteral("/Live/take.wav")).toStdString(),
                        gogotest::taggedToneWav(sinnerman, 22050));
    gogotest::writeFile((music + QStringLiteral("/untagged.wav")).toStdString(),
                        gogotest::toneWav({2, 44100, 16}, 22050, 440.0));
    const QString single = file(QStringLiteral("single.wav"), gogotest::taggedToneWav(sinnerman, 22050));
    // Stands exactly where take.wav would go, which forces the "keep both" choice to find another
    // name.
    const QString earlier = out + QStringLiteral("/Live/Nina/07 Sinnerman.mp3");
    gogotest::writeFile(earlier.toStdString(), {'o', 'l', 'd'});

    // The click returns with the dialog still open, so the test can work its controls directly.
    click("Output1");
    OutputDialog &dialog = window->outputDialog();
    ASSERT_TRUE(dialog.isVisible());
    dialog.folderButton->click();
    dialog.folderEdit->setText(out);
    // A click toggles the box, so this relies on it being off when the dialog opens.
    dialog.keepStructureBox->click();
    dialog.patternEdit->setText(QStringLiteral("{artist}/{track} {title}"));
    dialog.keepBothButton->click();
    dialog.okButton->click();
    EXPECT_FALSE(dialog.isVisible());

    // take.wav lies in "Live" below the added folder and keeps that part of its path. single.wav
    // was added alone, has no structure to keep and goes straight under the output folder.
    window->addNames({music, single});
    window->gogo().SetPriority(ThreadPriorities::tpNormal);
    click("ToolButton4");
    ASSERT_TRUE(waitUntil([&] { return panel(0) == u"Conversion compleate"; })) << panel(0).toStdString();
    EXPECT_TRUE(shownBoxes().empty());

    EXPECT_EQ(gogotest::readFile(earlier.toStdString()), (gogotest::Bytes{'o', 'l', 'd'}));
    // take.wav finds its name taken and gets " (2)". untagged.wav has no tags, so artist, track
    // and title each fall back to the file's name, which gives "untagged/untagged untagged".
    for (const char *made :
         {"/Live/Nina/07 Sinnerman (2).mp3", "/untagged/untagged untagged.mp3", "/Nina/07 Sinnerman.mp3"}) {
        const std::string mp3 = (out + QLatin1String(made)).toStdString();
        EXPECT_GT(gogotest::decodeMp3(gogotest::readFile(mp3)).frames(), 0) << made;
    }
    // Ten characters take in the nine of the title and the separator after it, so a longer title
    // that merely begins the same would fail.
    EXPECT_EQ(gogotest::readId3((out + QStringLiteral("/Nina/07 Sinnerman.mp3")).toStdString())["TIT2"].substr(0, 10),
              "Sinnerman|");
    // With an output folder chosen, nothing may be written beside the sources.
    EXPECT_EQ(QDir(music).entryList({QStringLiteral("*.mp3")}, QDir::Files), QStringList());
    EXPECT_EQ(QDir(music + QStringLiteral("/Live")).entryList({QStringLiteral("*.mp3")}, QDir::Files), QStringList());
}

// The library reads INFO through TagLib too, and goes when its window goes;
// the names of the next window's batch are still read from the tags.
TEST_F(EndToEnd, TagsNameFilesAfterTheLibraryThatReadThemLastIsGone)
{
    chosen << file(QStringLiteral("take.wav"), gogotest::taggedToneWav({{"INAM", "Sinnerman"}}, 22050));
    // No output folder and no kept structure: the MP3 stays beside its source and takes its name
    // from the title tag.
    const OutputSettings byTitle{false, {}, false, QStringLiteral("{title}"), OutputSettings::Replace};
    const QString named = folderPath() + QStringLiteral("/Sinnerman.mp3");
    // Asked once before the batch, so that the answer after the library is gone can be compared
    // with one from before it was used.
    EXPECT_EQ(plannedMp3(byTitle, chosen[0], {}), named);
    // The batch makes the library itself read the tags. Without it, dropping the window below
    // would prove nothing.
    click("ToolButton1");
    window->gogo().SetPriority(ThreadPriorities::tpNormal);
    click("ToolButton4");
    ASSERT_TRUE(waitUntil([&] { return panel(0) == u"Conversion compleate"; })) << panel(0).toStdString();
    window.reset();  // the library unloaded
    window = std::make_unique<Tmain>();
    EXPECT_EQ(plannedMp3(byTitle, chosen[0], {}), named);
}

// A hundred failures, the first with a long name, in the real box: ten lines
// and "and 90 more", the long name cut short, every failure in the details,
// and the box on the screen with its OK button, details open or not.
TEST_F(EndToEnd, AHundredFailuresFitTheScreenInOneBox)
{
    // Eighty frames at 8 kHz are 10 milliseconds of sound, which keeps a hundred files small.
    const gogotest::Bytes tone = gogotest::toneWav({1, 8000, 16}, 80, 440.0);
    // With its extension the name has 244 characters and so has its MP3's, within the usual limit
    // of 255 bytes. This file therefore fails for the same reason as the others, the write
    // protection, and not for its length.
    QStringList names{QString(240, u'y') + QStringLiteral(".wav")};
    for (int i = 1; i < 100; ++i)
        names << QStringLiteral("f%1.wav").arg(i, 2, 10, QChar(u'0'));
    for (const QString &name : names) {
        chosen << file(name, tone);
        // Takes off the four characters of ".wav".
        const QString mp3 = chosen.last().chopped(4) + QStringLiteral(".mp3");
        gogotest::writeFile(mp3.toStdString(), {'o', 'l', 'd'});
        ASSERT_EQ(::chmod(QFile::encodeName(mp3).constData(), 0444), 0);
    }
    click("ToolButton1");
    window->gogo().SetPriority(ThreadPriorities::tpNormal);

    // Filled by the timer while the box is open and checked after it has closed, since the box's
    // widgets are gone by then.
    struct {
        QString text;
        QString details;
        QRect screen;
        QRect boxes[2];  // details closed, then open
        QRect okButtons[2];
    } seen;
    const auto grab = [&](QMessageBox &box, int shown) {
        // Lets pending layout and resize events run, so the geometry read next is that of the box
        // as it now stands.
        QCoreApplication::processEvents();
        seen.boxes[shown] = box.frameGeometry();
        QAbstractButton *ok = box.button(QMessageBox::Ok);
        // The button's position is relative to the box; it is mapped to global coordinates to be
        // comparable with the screen.
        seen.okButtons[shown] = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
    };
    QTimer poll;
    // A modal box runs an event loop of its own and holds up the code that opened it. The timer
    // fires inside that loop, which lets the test inspect the box and close it.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped before anything else, because grab() processes events and could otherwise enter
        // this handler a second time.
        poll.stop();
        // The name QMessageBox gives to the label that holds its text.
        seen.text = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))->text();
        seen.details = box->findChild<QTextEdit *>()->toPlainText();
        seen.screen = box->screen()->availableGeometry();
        grab(*box, 0);
        for (QAbstractButton *button : box->buttons()) {
            if (box->buttonRole(button) == QMessageBox::ActionRole)
                button->click();  // "Show Details..."
        }
        grab(*box, 1);
        // Ends the box's event loop; without this click the test would hang.
        box->button(QMessageBox::Ok)->click();
    });
    poll.start(20);
    // Takes out the recorder that answers for message boxes in the other tests, so that a real box
    // appears, and keeps it to be put back.
    std::unique_ptr<platform::MessageBoxes> recorder = platform::MessageBoxes::install(nullptr);
    click("ToolButton4");
    // The text alone is not enough: the box must also have closed before the results are read.
    const bool shown = waitUntil([&] { return !seen.text.isEmpty() && !QApplication::activeModalWidget(); });
    // Put back before the assertion below, which leaves the test on failure.
    platform::MessageBoxes::install(std::move(recorder));
    ASSERT_TRUE(shown);

    const QStringList lines = seen.text.split(u'\n');
    // The heading, an empty line, ten files and the closing count: 2 + 10 + 1.
    ASSERT_EQ(lines.size(), 13) << seen.text.toStdString();
    EXPECT_EQ(lines.first(2), (QStringList{"These files were not converted:", ""}));
    const QString reason = QStringLiteral(": cannot create the output file: write-protected");
    EXPECT_EQ(lines[2], chosen[0].left(45) + QChar(0x2026) + chosen[0].right(44) + reason);
    EXPECT_EQ(lines[3], chosen[1] + reason);
    EXPECT_EQ(lines.last(), QStringLiteral("and 90 more"));
    // The last failure has no line break after it, hence the second condition.
    for (const QString &path : chosen)
        EXPECT_TRUE(seen.details.contains(path + reason + u'\n') || seen.details.endsWith(path + reason))
            << path.toStdString();
    for (int open = 0; open < 2; ++open) {
        EXPECT_TRUE(seen.screen.contains(seen.boxes[open]))
            << "details open " << open << " " << seen.boxes[open].x() << "," << seen.boxes[open].y() << " "
            << seen.boxes[open].width() << "x" << seen.boxes[open].height() << " screen " << seen.screen.width() << "x"
            << seen.screen.height();
        EXPECT_TRUE(seen.screen.contains(seen.okButtons[open])) << "details open " << open;
    }
    // Guards the loop above: had the details stayed shut, both measurements would be of the same
    // closed box.
    EXPECT_GT(seen.boxes[1].height(), seen.boxes[0].height()) << "the details did not open";
}

// Skipped files are capped in the box as failures are: ten, "and 2 more",
// and every one with its MP3 in the details.
TEST_F(EndToEnd, ManySkippedFilesAreCappedInTheBox)
{
    const gogotest::Bytes tone = gogotest::toneWav({1, 8000, 16}, 80, 440.0);
    // Each source gets an MP3 of the same name beside it, so all twelve are skipped. The box then
    // has 2 + 10 + 1 lines, and 12 - 10 leaves "and 2 more".
    for (int i = 0; i < 12; ++i) {
        chosen << file(QStringLiteral("s%1.wav").arg(i, 2, 10, QChar(u'0')), tone);
        gogotest::writeFile((chosen.last().chopped(4) + QStringLiteral(".mp3")).toStdString(), {'o', 'l', 'd'});
    }
    config.output.ifExists = OutputSettings::Skip;
    click("ToolButton1");
    click("ToolButton4");
    ASSERT_TRUE(waitUntil([&] { return !shownBoxes().empty(); }));

    const QStringList lines = shownBoxes()[0].text.split(u'\n');
    ASSERT_EQ(lines.size(), 13) << shownBoxes()[0].text.toStdString();
    EXPECT_EQ(lines.first(2), (QStringList{"These files were skipped, as their MP3 exists:", ""}));
    EXPECT_EQ(lines[2], chosen[0] + QStringLiteral(": ") + chosen[0].chopped(4) + QStringLiteral(".mp3"));
    EXPECT_EQ(lines.last(), QStringLiteral("and 2 more"));
    const QString details = (**boxes).details()[0];
    for (const QString &path : chosen) {
        EXPECT_TRUE(details.contains(path + QStringLiteral(": ") + path.chopped(4) + QStringLiteral(".mp3")))
            << path.toStdString();
        // Skipping must leave the MP3 that was there byte for byte as it was.
        EXPECT_EQ(gogotest::readFile((path.chopped(4) + QStringLiteral(".mp3")).toStdString()),
                  (gogotest::Bytes{'o', 'l', 'd'}));
    }
}

// The request object the played portal hands out for Inhibit. The window has to call Close on this
// very path to let the desktop sleep again.
const QString kPortalHandle = QStringLiteral("/org/freedesktop/portal/desktop/request/1_1/t");

// The desktop's side: the inhibit portal and the notification service
// played, the task bar listened to.
class EndToEndOnTheDesktop : public MainWindowFixture {
protected:
    void SetUp() override
    {
        // A second, named connection to the same bus plays the desktop, apart from the one the
        // window uses.
        desktop_ = std::make_unique<QDBusConnection>(sessionBus->bus->connect(QStringLiteral("desktop")));
        ASSERT_TRUE(desktop_->isConnected());
        // Inhibit is answered with the request's path; other calls, Close among them, get an empty
        // reply.
        play(QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
             [](const QDBusMessage &call) {
                 if (call.member() == u"Inhibit")
                     return call.createReply(QVariant::fromValue(QDBusObjectPath(kPortalHandle)));
                 return call.createReply();
             });
        play(QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
             [](const QDBusMessage &call) { return call.createReply(QVariant::fromValue(uint32_t{1})); });
        // Empty service and path names match the signal from whatever sender and object it comes.
        ASSERT_TRUE(desktop_->connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                      QStringLiteral("Update"), &taskBar, SLOT(update(QDBusMessage))));
        // Comes last, so that the services already answer on the bus when the base sets up the
        // window.
        MainWindowFixture::SetUp();
    }
    void TearDown() override
    {
        // The window fixture goes first, while the services can still answer it. The connection
        // object must then be dropped before disconnectFromBus(), as Qt closes a connection only
        // when no object refers to it any more; the next test opens one of the same name.
        MainWindowFixture::TearDown();
        desktop_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
    }

    void play(const QString &service, const QString &path, RecordingService::Answer answer)
    {
        // The services record into the one `calls` list, so the order of calls between them is
        // kept too.
        services_.push_back(std::make_unique<RecordingService>(calls, std::move(answer)));
        // SubPath makes the object answer for paths below its own as well, which is how Close on
        // kPortalHandle arrives. The object is registered before the name, so the service cannot
        // be found without it.
        ASSERT_TRUE(desktop_->registerVirtualObject(path, services_.back().get(), QDBusConnection::SubPath));
        ASSERT_TRUE(desktop_->registerService(service));
    }
    // The members called so far, as "path member".
    std::vector<QString> called() const
    {
        std::vector<QString> out;
        for (const QDBusMessage &call : calls)
            out.push_back(call.path() + u' ' + call.member());
        return out;
    }
    // Looks at the last update heard. Before the first one the answer is false, so a wait on it
    // does not end early; an update without the property counts as hidden.
    bool taskBarEntryHidden() const
    {
        return !taskBar.updates.empty()
               && !qdbus_cast<QVariantMap>(taskBar.updates.back().at(1))
                       .value(QStringLiteral("progress-visible"))
                       .toBool();
    }
    // Inhibited once, the request closed, the task-bar entry gone.
    void expectDesktopReleased()
    {
        // Bus messages arrive through the event loop, so the release is waited for. The exact list
        // below then also rules out a second Inhibit or a notification.
        EXPECT_TRUE(waitUntil([&] { return calls.size() >= 2 && taskBarEntryHidden(); }));
        EXPECT_EQ(called(), (std::vector<QString>{QStringLiteral("/org/freedesktop/portal/desktop Inhibit"),
                                                  kPortalHandle + QStringLiteral(" Close")}));
        EXPECT_TRUE(taskBarEntryHidden());
    }
    // The MP3 name of `wav` already taken by a write-protected file.
    void protectMp3Of(const QString &wav) const
    {
        QString mp3 = wav;
        mp3.replace(QStringLiteral(".wav"), QStringLiteral(".mp3"));
        gogotest::writeFile(mp3.toStdString(), {'o', 'l', 'd'});
        ASSERT_EQ(::chmod(QFile::encodeName(mp3).constData(), 0444), 0);
    }
    void convert()
    {
        click("ToolButton1");
        window->gogo().SetPriority(ThreadPriorities::tpNormal);
        click("ToolButton4");
    }

    std::vector<QDBusMessage> calls;
    LauncherListener taskBar;

private:
    std::unique_ptr<QDBusConnection> desktop_;
    std::vector<std::unique_ptr<RecordingService>> services_;
};

// The error report ends the text with a full stop.
const QString kRefusal =
    QStringLiteral("設定に誤りがあります.\nnot a WAV file the encoder can read: not a RIFF/WAVE file.");

// Files fail during their encode, one converts, then the library refuses a
// file that is no audio: the batch stops there and the rows below stay. The
// refusal says why, the files that failed before it are listed, and the
// desktop is no longer kept awake nor shown a progress.
TEST_F(EndToEndOnTheDesktop, ARefusedFileEndsTheBatchWithTheFailuresBeforeIt)
{
    const gogotest::Bytes tone = gogotest::toneWav({2, 44100, 16}, 22050, 440.0);
    const QString longName(254, u'x');  // its MP3's name is 3 bytes too long
    // Two files that fail during their encode, one that converts, the one that is refused, and one
    // that must stay in the list.
    chosen << file(QStringLiteral("a_ro.wav"), tone) << file(longName, tone) << file(QStringLiteral("good.wav"), tone)
           << file(QStringLiteral("corrupt.wav"), randomBytes(60 * 1024)) << file(QStringLiteral("after.wav"), tone);
    protectMp3Of(chosen[0]);
    convert();

    // The refusal comes up first and the list of earlier failures second; the checks below rely on
    // that order.
    ASSERT_TRUE(waitUntil([&] { return shownBoxes().size() >= 2; }));
    EXPECT_EQ(shownBoxes()[0].caption, QStringLiteral("Lumiq MP3 Encoder"));
    EXPECT_EQ(shownBoxes()[0].text, kRefusal);
    EXPECT_EQ(shownBoxes()[1].caption, QStringLiteral("Error!"));
    const QString failures =
        QStringLiteral("These files were not converted:\n\n%1: cannot create the output file: write-protected\n"
                       "%2: writing the output failed: the name is too long for the file system");
    EXPECT_EQ(shownBoxes()[1].text, failures.arg(chosen[0], chosen[1].left(45) + QChar(0x2026) + chosen[1].right(44)));
    EXPECT_EQ((**boxes).details()[1], failures.arg(chosen[0], chosen[1]));
    // The panel stays on the refused file and does not go on to the closing text.
    EXPECT_EQ(panel(0), QStringLiteral("Process file ") + chosen[3]);
    EXPECT_EQ(captions(), QStringList{"after.wav"});
    EXPECT_TRUE(QFile::exists(folderPath() + QStringLiteral("/good.mp3")));
    expectDesktopReleased();
    // Counted again after the wait for the bus, which would have let a third box appear.
    EXPECT_EQ(shownBoxes().size(), 2u);
}

TEST_F(EndToEndOnTheDesktop, ARefusedFirstFileEndsTheBatchAtOnce)
{
    chosen << file(QStringLiteral("corrupt.wav"), randomBytes(60 * 1024)) << file(QStringLiteral("after.wav"));
    convert();

    // Checked without a wait: the first file is refused before the click on "Convert" returns.
    // Nothing failed before it, so no second box lists failures.
    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(shownBoxes()[0].text, kRefusal);
    EXPECT_EQ(panel(0), QStringLiteral("Process file corrupt.wav"));
    EXPECT_EQ(captions(), QStringList{"after.wav"});
    expectDesktopReleased();
}

// The notification counts a stopped file neither as converted nor as failed.
TEST_F(EndToEndOnTheDesktop, TheNotificationCountsConvertedAndFailedFilesOnly)
{
    // Two minutes of sound, 5292000 frames, leave time to stop the file in mid-encode.
    chosen << file(QStringLiteral("long.wav"), gogotest::toneWav({2, 44100, 16}, 44100 * 120, 440.0))
           << file(QStringLiteral("good.wav")) << file(QStringLiteral("ro.wav"));
    protectMp3Of(chosen[2]);
    QWidget other;  // the window the user went on with
    other.show();
    other.activateWindow();
    // The batch starts only after the main window has lost the focus, as for a user busy
    // elsewhere.
    ASSERT_TRUE(waitUntil([&] { return !window->isActiveWindow(); }));
    convert();
    // Waits for a first percentage, so the stop meets an encode that is under way.
    ASSERT_TRUE(waitUntil([&] { return panel(1).startsWith(u"Progress:"); }));
    click("ToolButton5");
    ASSERT_EQ(panel(0), QStringLiteral("Coversion aborted!"));

    // Picks the notifications out of the shared list, which also holds the calls to the portal.
    const auto notifications = [&] {
        std::vector<QVariantList> out;
        for (const QDBusMessage &call : calls)
            if (call.member() == u"Notify")
                out.push_back(call.arguments());
        return out;
    };
    ASSERT_TRUE(waitUntil([&] { return !notifications().empty(); }));
    // In the desktop notification call, argument 3 is the summary and argument 4 the body.
    EXPECT_EQ(notifications()[0].at(3).toString(), QStringLiteral("Conversion compleate"));
    // Three files were added; the stopped one appears in neither number.
    EXPECT_EQ(notifications()[0].at(4).toString(), QStringLiteral("1 converted, 1 failed"));
    // A stopped file leaves no partial MP3 behind.
    EXPECT_FALSE(QFile::exists(folderPath() + QStringLiteral("/long.mp3")));
    EXPECT_TRUE(QFile::exists(folderPath() + QStringLiteral("/good.mp3")));
    ASSERT_TRUE(waitUntil([&] { return !shownBoxes().empty(); }));
    EXPECT_EQ(shownBoxes()[0].text,
              QStringLiteral("These files were not converted:\n\n%1: cannot create the output file: write-protected")
                  .arg(chosen[2]));
}

// Skipped and failed before its encode, the batch goes on; the end says
// where the MP3s went, and counts the skipped file apart.
TEST_F(EndToEndOnTheDesktop, SkippedFilesAreToldApartAndTheFolderIsNamed)
{
    const QString out = folderPath() + QStringLiteral("/out");
    ASSERT_TRUE(QDir().mkpath(out + QStringLiteral("/There")));
    gogotest::writeFile((out + QStringLiteral("/blocked")).toStdString(), {'f'});  // a file where a folder goes
    gogotest::writeFile((out + QStringLiteral("/There/b.mp3")).toStdString(), {'o', 'l', 'd'});
    // The title names the subfolder. a.wav would go to blocked/a.mp3, but "blocked" is a file, so
    // it fails; b.wav finds There/b.mp3 and is skipped; c.wav goes to New/c.mp3, whose folder the
    // batch has to create.
    chosen << file(QStringLiteral("a.wav"), gogotest::taggedToneWav({{"INAM", "blocked"}}, 22050))
           << file(QStringLiteral("b.wav"), gogotest::taggedToneWav({{"INAM", "There"}}, 22050))
           << file(QStringLiteral("c.wav"), gogotest::taggedToneWav({{"INAM", "New"}}, 22050));
    // An output folder, no kept structure, names from the title tag and the file's name, and
    // existing MP3s skipped.
    config.output = {true, out, false, QStringLiteral("{title}/{name}"), OutputSettings::Skip};
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return !window->isActiveWindow(); }));
    convert();

    ASSERT_TRUE(waitUntil([&] { return !shownBoxes().empty(); }));
    // One box tells it all in a fixed order: where the MP3s are, what failed, what was skipped. %1
    // appears several times, and arg() with several strings fills all places in a single pass.
    EXPECT_EQ(shownBoxes()[0].text,
              QStringLiteral("The MP3 files are in %1\n\nThese files were not converted:\n\n%2: cannot write into "
                             "the folder %1/blocked/: Not a directory\n\nThese files were skipped, as their MP3 "
                             "exists:\n\n%3: %1/There/b.mp3")
                  .arg(out, chosen[0], chosen[1]));
    EXPECT_EQ(panel(0), QStringLiteral("Conversion compleate"));
    EXPECT_EQ(gogotest::readFile((out + QStringLiteral("/There/b.mp3")).toStdString()),
              (gogotest::Bytes{'o', 'l', 'd'}));
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/New/c.mp3")));
    // Searched anew on each call, as `calls` can grow and move while the test waits.
    const auto notify = [&] {
        return std::find_if(calls.begin(), calls.end(),
                            [](const QDBusMessage &call) { return call.member() == u"Notify"; });
    };
    ASSERT_TRUE(waitUntil([&] { return notify() != calls.end(); }));
    // The skipped file has a count of its own, and a second line names the output folder.
    EXPECT_EQ(notify()->arguments().at(4).toString(),
              QStringLiteral("1 converted, 1 failed, 1 skipped\nThe MP3 files are in %1").arg(out));
}

}  // namespace
