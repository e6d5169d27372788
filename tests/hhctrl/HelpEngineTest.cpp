// The engine as the program uses it: HtmlHelpA of the real libhhctrl.so on
// the real wavforge.chm, its effect read off the help window.

#include "DynamicLibrary.h"
#include "HtmlHelpAPI.h"
#include "QtPrinters.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtEndian>

#include <gtest/gtest.h>

#include <mspack.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

#include <sys/resource.h>
#include <unistd.h>

namespace {

const QString kHelpFile = QStringLiteral(WAVFORGE_HELP_FILE);

// Receives the addresses the desktop would open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;

public slots:
    // QDesktopServices calls the handler by its name, "open", so this must remain a slot with a
    // single QUrl parameter.
    void open(const QUrl &url) { opened.append(url); }
};

// The help window outlives a single test, because the library keeps it for the whole process.
// Tests therefore can't assume a fresh window or page and begin by issuing the command that brings
// them to a known state.
class HelpEngine : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Loaded once and kept: the help window's code lives in it.
        const platform::LibraryHandle library = platform::loadLibrary("libhhctrl.so");
        ASSERT_NE(library, nullptr);
        htmlHelp = reinterpret_cast<HtmlHelpProc>(platform::resolveSymbol(library, "HtmlHelpA"));
        ASSERT_NE(htmlHelp, nullptr);
    }

    // What `data` means depends on the command: a context number for HH_HELP_CONTEXT, the address
    // of a keyword for HH_DISPLAY_INDEX. The UTF-8 copy of the file text lives only until the call
    // returns.
    HH_WINDOW help(const QString &fileText, unsigned int command, uintptr_t data = 0)
    {
        return htmlHelp(nullptr, fileText.toUtf8().constData(), command, data);
    }
    // Joins file and page in the form the engine parses, such as "wavforge.chm ::/options.htm";
    // `page` comes without a leading slash.
    HH_WINDOW topic(const QString &page) { return help(kHelpFile + QStringLiteral(" ::/") + page, HH_DISPLAY_TOPIC); }

    // Finds the window by object name among the top-level widgets, since the test has no other
    // access to it. Gives null as long as no command has created one.
    static QWidget *window()
    {
        QWidget *found = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == u"HelpWindow") {
                EXPECT_EQ(found, nullptr) << "a second help window";
                found = widget;
            }
        }
        return found;
    }
    static bool windowShown() { return window() && window()->isVisible(); }
    template <typename Widget>
    static Widget *part(const char *name)
    {
        // Needs an existing window, so a command that shows one has to run first. The search goes
        // through all nested children, so the layout may change as long as the object names stay.
        auto *widget = window()->findChild<Widget *>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static QTextBrowser *page() { return part<QTextBrowser>("page"); }
    // The path inside the help file, with its leading slash, as in "/options.htm".
    static QString shownPage() { return page()->source().path(); }
    static QString shownText() { return page()->toPlainText(); }
    static QString contentsEntry()
    {
        const QTreeWidgetItem *item = part<QTreeWidget>("contents")->currentItem();
        return item ? item->text(0) : QString();
    }
    static QString currentRow(const char *list)
    {
        // Index rows are indented by level, and the indentation is dropped here so that callers
        // can compare plain titles. rows() keeps it.
        const QListWidgetItem *item = part<QListWidget>(list)->currentItem();
        return item ? item->text().trimmed() : QString();
    }
    static QStringList rows(const char *list)
    {
        QStringList texts;
        const auto *widget = part<QListWidget>(list);
        for (int i = 0; i < widget->count(); ++i)
            texts << widget->item(i)->text();
        return texts;
    }
    static QString currentTab()
    {
        const auto *tabs = part<QTabWidget>("tabs");
        return tabs->tabText(tabs->currentIndex());
    }

    // Set once per suite, before its first test, and shared by the derived fixture.
    static inline HtmlHelpProc htmlHelp = nullptr;
};

// `keyword` and `number` share the one data parameter of the call: the number is used only when
// the keyword is null.
struct CommandCase {
    const char *name;
    unsigned int command;
    QString fileText;
    const char *keyword;
    uintptr_t number;
    QString page;
    QString heading;
    QString contentsEntry;
};

TEST_F(HelpEngine, EachCommandShowsItsPageAndTheContentsFollow)
{
    const CommandCase cases[] = {
        {"contents", HH_DISPLAY_TOC, kHelpFile, nullptr, 0, "/index.htm", "Getting started", "Getting started"},
        {"context 1000", HH_HELP_CONTEXT, kHelpFile, nullptr, 1000, "/main_window.htm", "The main window",
         "The main window"},
        {"context 1001", HH_HELP_CONTEXT, kHelpFile, nullptr, 1001, "/options.htm", "The options", "The options"},
        {"context 1002", HH_HELP_CONTEXT, kHelpFile, nullptr, 1002, "/output.htm", "Where the MP3 files go",
         "Where the MP3 files go"},
        {"unmapped context", HH_HELP_CONTEXT, kHelpFile, nullptr, 4242, "/index.htm", "Getting started",
         "Getting started"},
        {"topic", HH_DISPLAY_TOPIC, kHelpFile + " ::/options.htm", nullptr, 0, "/options.htm", "The options",
         "The options"},
        {"topic without blank", HH_DISPLAY_TOPIC, kHelpFile + "::/command_line.htm", nullptr, 0, "/command_line.htm",
         "The command-line converter", "The command-line converter"},
        {"missing topic", HH_DISPLAY_TOPIC, kHelpFile + " ::/nothing.htm", nullptr, 0, "/index.htm", "Getting started",
         "Getting started"},
        {"index keyword", HH_DISPLAY_INDEX, kHelpFile, "bit rate", 0, "/options.htm", "The options", "The options"},
    };
    for (const CommandCase &row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(topic(QStringLiteral("troubleshooting.htm")), nullptr);
        ASSERT_EQ(shownPage(), u"/troubleshooting.htm");

        const uintptr_t data = row.keyword ? reinterpret_cast<uintptr_t>(row.keyword) : row.number;
        const HH_WINDOW shown = help(row.fileText, row.command, data);

        EXPECT_EQ(shown, window());
        EXPECT_TRUE(windowShown());
        EXPECT_EQ(shownPage(), row.page);
        EXPECT_TRUE(shownText().startsWith(row.heading)) << shownText().left(80).toStdString();
        EXPECT_EQ(contentsEntry(), row.contentsEntry);
    }
}

TEST_F(HelpEngine, ContentsAndIndexCommandsOpenTheirTab)
{
    // No exact match is needed: "command" selects the entry "command line" and shows its page,
    // while the edit field keeps the text as it was passed.
    help(kHelpFile, HH_DISPLAY_INDEX, reinterpret_cast<uintptr_t>("command"));
    EXPECT_EQ(currentTab(), u"Index");
    EXPECT_EQ(part<QLineEdit>("indexKeyword")->text(), u"command");
    EXPECT_EQ(currentRow("indexList"), u"command line");
    EXPECT_EQ(shownPage(), u"/command_line.htm");

    // The window is still on the Index tab from the command above, so this checks a real switch.
    help(kHelpFile, HH_DISPLAY_TOC);
    EXPECT_EQ(currentTab(), u"Contents");
    EXPECT_EQ(window()->windowTitle(), u"Lumiq MP3 Encoder Help");
}

TEST_F(HelpEngine, OneWindowIsReusedAndCloseAllHidesIt)
{
    const HH_WINDOW first = help(kHelpFile, HH_DISPLAY_TOC);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(help(kHelpFile, HH_HELP_CONTEXT, 1001), first);

    // Closing hides the window without destroying it: the next command returns the same handle as
    // the first one.
    EXPECT_EQ(htmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0), nullptr);
    EXPECT_FALSE(windowShown());

    EXPECT_EQ(help(kHelpFile, HH_HELP_CONTEXT, 1000), first);
    EXPECT_TRUE(windowShown());
    EXPECT_EQ(shownPage(), u"/main_window.htm");
}

TEST_F(HelpEngine, EscClosesTheWindowWhereverTheFocusIs)
{
    for (const char *focus : {"page", "indexKeyword", "contents", "searchQuery"}) {
        help(kHelpFile, HH_DISPLAY_INDEX, reinterpret_cast<uintptr_t>(""));
        ASSERT_TRUE(windowShown());
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
        part<QWidget>(focus)->setFocus();
        QTest::keyClick(window()->windowHandle(), Qt::Key_Escape);
        EXPECT_FALSE(windowShown()) << focus;
    }
    // The next request shows it again.
    ASSERT_NE(help(kHelpFile, HH_HELP_CONTEXT, 1000), nullptr);
    EXPECT_TRUE(windowShown());
}

TEST_F(HelpEngine, BackForwardAndHomeWalkThePagesShown)
{
    // Two pages shown in a row give the history a known end, whatever earlier tests have visited.
    topic(QStringLiteral("languages.htm"));
    topic(QStringLiteral("options.htm"));
    // Looked up as a plain QWidget, so the test doesn't depend on the class of the button.
    QTest::mouseClick(part<QWidget>("back"), Qt::LeftButton);
    EXPECT_EQ(shownPage(), u"/languages.htm");
    QTest::mouseClick(part<QWidget>("forward"), Qt::LeftButton);
    EXPECT_EQ(shownPage(), u"/options.htm");
    QTest::mouseClick(part<QWidget>("home"), Qt::LeftButton);
    EXPECT_EQ(shownPage(), u"/index.htm");
}

TEST_F(HelpEngine, IndexTypingSelectsTheNearestEntryAndEnterShowsItsPage)
{
    // An empty keyword brings up the Index tab without asking for an entry.
    help(kHelpFile, HH_DISPLAY_INDEX, reinterpret_cast<uintptr_t>(""));
    auto *keyword = part<QLineEdit>("indexKeyword");
    // "TROUB" shows that case is ignored. Nothing begins with "comz", so the selection moves to
    // "converting", which sorts after it. Nothing sorts after "zzz", and the selection ends on
    // "wavforge-cli".
    const std::pair<const char *, const char *> typed[] = {
        {"bit", "bit rate"}, {"TROUB", "troubleshooting"}, {"comz", "converting"}, {"zzz", "wavforge-cli"}};
    for (const auto &[text, entry] : typed) {
        // Typed keys are added to what the field holds, so the previous text has to go first.
        keyword->clear();
        QTest::keyClicks(keyword, QLatin1String(text));
        EXPECT_EQ(currentRow("indexList"), QLatin1String(entry)) << text;
    }
    // An entry leading to several pages lists their titles below it and
    // shows the first.
    keyword->clear();
    QTest::keyClicks(keyword, QStringLiteral("progr"));
    EXPECT_EQ(currentRow("indexList"), u"progress");
    const QStringList all = rows("indexList");
    const qsizetype progress = all.indexOf(QStringLiteral("progress"));
    // The two rows directly below the entry are its page titles. They are indented, so leading
    // blanks are removed before the comparison.
    EXPECT_EQ(all.mid(progress + 1, 2).replaceInStrings(QRegularExpression("^\\s+"), QString()),
              QStringList({"The main window", "Converting and stopping"}));
    QTest::keyClick(keyword, Qt::Key_Return);
    EXPECT_EQ(shownPage(), u"/main_window.htm");
}

TEST_F(HelpEngine, SearchListsThePagesHoldingEveryWord)
{
    help(kHelpFile, HH_DISPLAY_TOC);
    auto *query = part<QLineEdit>("searchQuery");
    // Matching ignores case, and the titles come back in alphabetical order. The empty list
    // expects a search without hits to clear the results of the search before it.
    const std::pair<const char *, QStringList> searches[] = {
        {"LOW-PASS filter", {"The command-line converter", "The options"}},
        {"bit rate",
         {"Adding files", "Getting started", "The command-line converter", "The options", "Troubleshooting"}},
        {"nothingsuchword", {}},
    };
    for (const auto &[text, titles] : searches) {
        query->clear();
        QTest::keyClicks(query, QLatin1String(text));
        QTest::keyClick(query, Qt::Key_Return);
        EXPECT_EQ(rows("searchResults"), titles) << text;
    }
    auto *results = part<QListWidget>("searchResults");
    query->clear();
    QTest::keyClicks(query, QStringLiteral("low-pass filter"));
    QTest::keyClick(query, Qt::Key_Return);
    // Row 1 is the second title, "The options". Choosing it rather than row 0 shows that Enter
    // opens the current row and not simply the first.
    results->setCurrentRow(1);
    QTest::keyClick(results, Qt::Key_Return);
    EXPECT_EQ(shownPage(), u"/options.htm");
}

TEST_F(HelpEngine, PicturesStyleSheetAndLinkedPagesComeFromInsideTheFile)
{
    topic(QStringLiteral("index.htm"));
    QTextBrowser *browser = page();

    // Asks the pane for the resource directly, the way the document does while it lays out a page.
    // The relative name is resolved against the current page, which is why index.htm is shown
    // first.
    const QVariant picture = browser->loadResource(QTextDocument::ImageResource, QUrl("images/main-window.png"));
    EXPECT_FALSE(QImage::fromData(picture.toByteArray()).isNull());
    QFile css(QStringLiteral(WAVFORGE_SOURCE_DIR "/helpfile/style.css"));
    ASSERT_TRUE(css.open(QIODevice::ReadOnly));
    // Compared byte for byte with the source file, so a truncated or altered extraction fails too.
    EXPECT_EQ(browser->loadResource(QTextDocument::StyleSheetResource, QUrl("style.css")).toByteArray(), css.readAll());
    // A name that isn't in the help file gives an invalid variant, so the check is for validity
    // and not for empty bytes.
    EXPECT_FALSE(browser->loadResource(QTextDocument::ImageResource, QUrl("images/none.png")).isValid());
    // A file address must not reach the disk, even when the named file exists.
    EXPECT_FALSE(browser->loadResource(QTextDocument::HtmlResource, QUrl("file:///etc/hostname")).isValid());

    // The first link of the start page, reached with the keyboard.
    browser->setFocus();
    // Tab moves to the first link on the page, and Return follows it.
    QTest::keyClick(browser, Qt::Key_Tab);
    QTest::keyClick(browser, Qt::Key_Return);
    EXPECT_EQ(shownPage(), u"/adding_files.htm");
    EXPECT_EQ(contentsEntry(), u"Adding files");
}

TEST_F(HelpEngine, OutsideAddressesGoToTheDesktopAndLeaveThePage)
{
    UrlRecorder recorder;
    // The handler takes the place of the desktop for this scheme, so no real browser or mail
    // program starts.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &recorder, "open");
    topic(QStringLiteral("options.htm"));

    // What the pane emits when such a link is clicked.
    const QList<QUrl> outside = {QUrl("https://example.org/help"), QUrl("mailto:support@example.org")};
    for (const QUrl &url : outside)
        emit page()->anchorClicked(url);

    // Qt keeps handlers for the whole process, and the recorder dies with this test, so both must
    // be removed before it ends.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    EXPECT_EQ(recorder.opened, outside);
    EXPECT_EQ(shownPage(), u"/options.htm");
    EXPECT_TRUE(shownText().startsWith(u"The options"));
}

TEST_F(HelpEngine, UnreadableFilesAndUnknownRequestsShowNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString text = folder.filePath(QStringLiteral("text.chm"));
    const QString cut = folder.filePath(QStringLiteral("cut.chm"));
    {
        // The enclosing block closes the files, which flushes them to disk before the engine opens
        // them.
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html>not a compiled help file</html>\n");
        QFile whole(kHelpFile);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        QFile part(cut);
        ASSERT_TRUE(part.open(QIODevice::WriteOnly));
        // The first 4096 bytes are those of a real help file, so its beginning is intact and the
        // failure comes only from what is cut off.
        part.write(whole.read(4096));
    }
    struct Request {
        const char *name;
        QString fileText;
        unsigned int command;
    };
    // The first four rows fail because of the file, the last because of the command, on a file
    // that is otherwise readable.
    const Request requests[] = {
        {"missing file", folder.filePath(QStringLiteral("none.chm")), HH_DISPLAY_TOC},
        {"not a compiled help file", text, HH_DISPLAY_TOC},
        {"cut short", cut, HH_HELP_CONTEXT},
        {"folder", folder.path(), HH_DISPLAY_TOC},
        {"unknown command", kHelpFile, 7},
    };
    // Earlier tests may have left the window visible, and then the checks for a hidden window
    // below would mean nothing.
    htmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0);
    for (const Request &request : requests) {
        SCOPED_TRACE(request.name);
        // The number 1000 is mapped in the intact file, so the shortened copy fails because of its
        // contents and not because of an unknown context.
        EXPECT_EQ(help(request.fileText, request.command, 1000), nullptr);
        EXPECT_FALSE(windowShown());
    }
    // The same commands without a file name: each must return null and not bring up the hidden
    // window.
    for (unsigned int command : {HH_DISPLAY_TOPIC, HH_DISPLAY_TOC, HH_DISPLAY_INDEX, HH_HELP_CONTEXT}) {
        EXPECT_EQ(htmlHelp(nullptr, nullptr, command, 0), nullptr) << command;
        EXPECT_FALSE(windowShown());
    }
}

// The context map names each mapped page as the project does, not by the
// build folder's path: a reader finds it without guessing at a path's tail.
TEST(HelpFileContextMap, NamesThePagesAsTheProjectDoes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The help compiler writes the header's first GUID twice; libmspack on
    // its own takes only the documented second one.
    const QString copy = folder.filePath(QStringLiteral("copy.chm"));
    {
        QFile whole(kHelpFile);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        QByteArray bytes = whole.readAll();
        bytes[0x28] = 0x11;
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    mschm_decompressor *decoder = mspack_create_chm_decompressor(nullptr);
    ASSERT_NE(decoder, nullptr);
    // libmspack keeps the name to open the file again.
    const QByteArray copyName = QFile::encodeName(copy);
    mschmd_header *chm = decoder->open(decoder, copyName.constData());
    ASSERT_NE(chm, nullptr);
    const auto object = [&](const char *path) {
        const QByteArray out = QFile::encodeName(folder.filePath(QStringLiteral("object")));
        for (mschmd_file *file = chm->files; file; file = file->next) {
            if (qstrcmp(file->filename, path) == 0
                && decoder->extract(decoder, file, out.constData()) == MSPACK_ERR_OK) {
                QFile extracted(QFile::decodeName(out));
                return extracted.open(QIODevice::ReadOnly) ? extracted.readAll() : QByteArray();
            }
        }
        return QByteArray();
    };
    const QByteArray ivb = object("/#IVB");
    const QByteArray strings = object("/#STRINGS");
    decoder->close(decoder, chm);
    mspack_destroy_chm_decompressor(decoder);

    std::map<quint32, QByteArray> topics;
    for (qsizetype at = 4; at + 8 <= ivb.size(); at += 8) {
        const quint32 offset = qFromLittleEndian<quint32>(ivb.constData() + at + 4);
        topics[qFromLittleEndian<quint32>(ivb.constData() + at)] = QByteArray(strings.constData() + offset);
    }
    EXPECT_EQ(topics,
              (std::map<quint32, QByteArray>{{1000, "main_window.htm"}, {1001, "options.htm"}, {1002, "output.htm"}}));
}

// Damaged and hostile help files, made here from the built one and with the
// help compiler. Each runs in a child whose address space is bounded (but
// for the sanitizer builds, whose shadow memory needs the room): a file that
// makes the engine allocate without end ends the child instead of the run.
class HostileHelpFile : public HelpEngine {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // In this style the child starts the test program anew and runs the current test up to the
        // checked statement, instead of going on from a bare fork. It therefore has its own
        // library, its own files and no window from earlier tests.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }

    QString path(const QString &name) const { return folder.filePath(name); }

    // The built help file with `change` applied to its bytes.
    QString damaged(const QString &name, const std::function<void(QByteArray &)> &change) const
    {
        QFile whole(kHelpFile);
        EXPECT_TRUE(whole.open(QIODevice::ReadOnly));
        QByteArray bytes = whole.readAll();
        // An ASSERT inside `change` leaves only that function; the file is still written and its
        // path returned.
        change(bytes);
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path(name);
    }

    // A help file of one page whose contents and index are `sitemap`.
    QString compiled(const QByteArray &sitemap) const
    {
        // The same sitemap serves as contents and index, so one input exercises both readers. The
        // project names its files without a path, which is why the compiler has to run in this
        // folder.
        const std::pair<const char *, QByteArray> sources[] = {
            {"p.htm", "<html><head><title>P</title></head><body><p>the one page</p></body></html>\n"},
            {"t.hhc", sitemap},
            {"t.hhk", sitemap},
            {"t.hhp", "[OPTIONS]\nCompiled file=t.chm\nContents file=t.hhc\nIndex file=t.hhk\nDefault topic=p.htm\n"
                      "Binary Index=No\nTitle=T\n\n[FILES]\np.htm\n"},
        };
        for (const auto &[name, bytes] : sources) {
            // Closed at the end of each round, so every source is complete on disk before the
            // compiler starts.
            QFile file(path(QString::fromLatin1(name)));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        QProcess compiler;
        compiler.setWorkingDirectory(folder.path());
        compiler.start(QStringLiteral(WAVFORGE_CHMCMD), {QStringLiteral("--no-html-scan"), QStringLiteral("t.hhp")});
        // Two minutes at most; the deeply nested sitemap is a large input.
        EXPECT_TRUE(compiler.waitForFinished(120000));
        EXPECT_EQ(compiler.exitCode(), 0) << compiler.readAll().toStdString();
        // The output name is fixed, so a second call in the same test would replace the first
        // file.
        return path(QStringLiteral("t.chm"));
    }

    // Runs `body` in a child with the address space bounded; the child's
    // exit code is 0 when `body` holds. The child ends at once, without the
    // application object's clean-up, which its leak check would miss.
    static void expectBounded(const std::function<bool()> &body)
    {
        EXPECT_EXIT(
            {
                limitAddressSpace();
                alarm(kChildSeconds);  // a hang ends the child and fails the test
                std::_Exit(body() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }

    static constexpr unsigned kChildSeconds = 120;

    static void limitAddressSpace()
    {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return;
        const QRegularExpression size(QStringLiteral(R"(VmSize:\s+(\d+) kB)"));
        // The kernel reports the size in kB. The limit is set relative to it because the libraries
        // already loaded count too: from 500000 kB, or 512,000,000 bytes, the bound becomes
        // 1,585,741,824 bytes, which is 1 GiB of room.
        const rlim_t now = size.match(QString::fromLatin1(status.readAll())).captured(1).toULongLong() * 1024;
        // Soft and hard limit are equal, so the soft one can't be raised again past this bound.
        const rlimit bound{now + (rlim_t(1) << 30), now + (rlim_t(1) << 30)};
        setrlimit(RLIMIT_AS, &bound);
#endif
    }

    QTemporaryDir folder;
};

// A directory chunk that names itself as the next one: the listing behind
// the search ends and the search finds what the intact file does. A reset
// table whose blocks would take 3.65 GB each is refused.
TEST_F(HostileHelpFile, DamagedDirectoryAndResetTableNeitherHangNorAllocateWithoutEnd)
{
    const QString looping = damaged(QStringLiteral("loop.chm"), [](QByteArray &bytes) {
        // The header gives the position of the directory. The fields read next are relative to it:
        // the length of its own header, the chunk size, and the number of the first listing chunk.
        const qsizetype directory = qFromLittleEndian<qint64>(bytes.constData() + 0x48);
        const quint32 header = qFromLittleEndian<quint32>(bytes.constData() + directory + 8);
        const quint32 chunk = qFromLittleEndian<quint32>(bytes.constData() + directory + 0x10);
        const qint32 first = qFromLittleEndian<qint32>(bytes.constData() + directory + 0x20);
        // Chunks follow the directory's header and are numbered from 0. With a header of 84 bytes,
        // chunks of 4096 and a first listing chunk of 2, the listing starts 84 + 8192 = 8276 bytes
        // into the directory.
        const qsizetype listing = directory + header + qsizetype(first) * chunk;
        // Confirms that the computed position really is a listing chunk before a byte is changed.
        ASSERT_EQ(bytes.mid(listing, 4), QByteArray("PMGL"));
        // This field names the chunk that follows. With the chunk's own number in it, a reader
        // that simply follows the links never reaches an end.
        qToLittleEndian<qint32>(first, bytes.data() + listing + 0x10);
    });
    const QString hugeBlocks = damaged(QStringLiteral("blocks.chm"), [](QByteArray &bytes) {
        // The reset table's block length, 32 bytes after its version, 2.
        qsizetype at = -1;
        // The pattern is 32768 as a little-endian 64-bit number. It can also occur elsewhere in
        // the file by chance, so a hit counts only if the field 32 bytes before it holds the
        // version 2.
        for (qsizetype i = bytes.indexOf(QByteArray::fromHex("0080000000000000")); i >= 0;
             i = bytes.indexOf(QByteArray::fromHex("0080000000000000"), i + 1)) {
            if (qFromLittleEndian<quint32>(bytes.constData() + i - 32) == 2)
                at = i;
        }
        ASSERT_GE(at, 0) << "no reset table with 32 KiB blocks";
        // The value still fits into 32 bits but is far beyond the 1 GiB of room that the child
        // has.
        qToLittleEndian<quint64>(0xDA000000u, bytes.data() + at);
    });

    expectBounded([this, looping] {
        help(looping, HH_DISPLAY_TOC);
        auto *query = part<QLineEdit>("searchQuery");
        QTest::keyClicks(query, QStringLiteral("low-pass filter"));
        QTest::keyClick(query, Qt::Key_Return);
        // The same two titles that the intact file gives for these words.
        return rows("searchResults") == QStringList{"The command-line converter", "The options"};
    });
    expectBounded([this, hugeBlocks] {
        // The child begins without a window, so a visible one could only come from this request.
        return help(hugeBlocks + QStringLiteral(" ::/index.htm"), HH_DISPLAY_TOPIC) == nullptr && !windowShown();
    });
}

// Where the parts of the built help file lie, read off its headers and its
// one directory chunk as the damage below needs them.
class HelpFileLayout {
public:
    explicit HelpFileLayout(const QByteArray &bytes) : bytes_(bytes) {}

    qsizetype directory() const { return qsizetype(qFromLittleEndian<qint64>(bytes_.constData() + 0x48)); }
    qsizetype firstListing() const
    {
        const qsizetype at = directory();
        return at + qFromLittleEndian<quint32>(bytes_.constData() + at + 8)
               + qFromLittleEndian<qint32>(bytes_.constData() + at + 0x20)
                     * qsizetype(qFromLittleEndian<quint32>(bytes_.constData() + at + 0x10));
    }
    // The directory entry's fields after its name: section, offset, length,
    // each a variable-length number; `field` 1 is the offset.
    std::pair<qsizetype, qsizetype> entryField(const QByteArray &name, int field) const
    {
        qsizetype at = bytes_.indexOf(char(name.size()) + name, firstListing()) + 1 + name.size();
        for (int i = 0; i < field; ++i)
            at = skipNumber(at);
        return {at, skipNumber(at) - at};
    }
    quint64 entryValue(const QByteArray &name, int field) const
    {
        const auto [at, size] = entryField(name, field);
        quint64 value = 0;
        for (qsizetype i = at; i < at + size; ++i)
            value = value << 7 | (uchar(bytes_[i]) & 0x7f);
        return value;
    }
    // Where an object of the uncompressed section starts in the file.
    qsizetype object(const QByteArray &name) const
    {
        return qsizetype(qFromLittleEndian<qint64>(bytes_.constData() + 0x58) + entryValue(name, 1));
    }

private:
    qsizetype skipNumber(qsizetype at) const
    {
        while (uchar(bytes_[at]) & 0x80)
            ++at;
        return at + 1;
    }
    const QByteArray &bytes_;
};

const QByteArray kResetTableName = "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/"
                                   "InstanceData/ResetTable";
const QByteArray kControlDataName = "::DataSpace/Storage/MSCompressed/ControlData";
const QByteArray kContentName = "::DataSpace/Storage/MSCompressed/Content";

// Writes `value` as the variable-length number that fills the field.
void setNumber(QByteArray &bytes, std::pair<qsizetype, qsizetype> field, quint64 value)
{
    const auto [at, size] = field;
    for (qsizetype i = size - 1; i >= 0; --i, value >>= 7)
        bytes[at + i] = char((value & 0x7f) | (i + 1 < size ? 0x80 : 0));
}

// The built file damaged where its compressed data is described and kept:
// each is refused, or shown as far as it can be read, never a crash or a
// hang, with the full-text search (which reads every page) run on it.
TEST_F(HostileHelpFile, DamagedFilesAreRefusedOrShownButNeverCrashOrHang)
{
    enum class Outcome { Refused, Shown };
    using Change = std::function<void(QByteArray &, const HelpFileLayout &)>;
    const auto resetTable = [](qsizetype field, quint64 value) -> Change {
        return [field, value](QByteArray &bytes, const HelpFileLayout &layout) {
            qToLittleEndian<quint64>(value, bytes.data() + layout.object(kResetTableName) + field);
        };
    };
    const auto controlData = [](qsizetype field, quint32 value) -> Change {
        return [field, value](QByteArray &bytes, const HelpFileLayout &layout) {
            qToLittleEndian<quint32>(value, bytes.data() + layout.object(kControlDataName) + field);
        };
    };
    // The directory entry's offset (1) or length (2) as large as its field holds.
    const auto largest = [](const QByteArray &name, int field) -> Change {
        return [name, field](QByteArray &bytes, const HelpFileLayout &layout) {
            const auto [at, size] = layout.entryField(name, field);
            setNumber(bytes, {at, size}, (quint64(1) << (7 * size)) - 1);
        };
    };
    const auto cutAt = [](double share) -> Change {
        return [share](QByteArray &bytes, const HelpFileLayout &) { bytes.truncate(qsizetype(bytes.size() * share)); };
    };
    struct Case {
        const char *name;
        Change change;
        Outcome outcome;
    };
    const Case cases[] = {
        {"reset table: uncompressed length 2^62", resetTable(16, quint64(1) << 62), Outcome::Shown},
        {"reset table: compressed length past the file", resetTable(24, 1u << 30), Outcome::Refused},
        {"reset table: block length 0", resetTable(32, 0), Outcome::Refused},
        {"reset table: 2^31 entries", resetTable(4, quint64(1) << 31), Outcome::Shown},
        {"reset table: entries start past its end", resetTable(12, 1u << 20), Outcome::Refused},
        {"reset table: every reset point past the file",
         [](QByteArray &bytes, const HelpFileLayout &layout) {
             const qsizetype table = layout.object(kResetTableName);
             for (quint32 i = 0; i < qFromLittleEndian<quint32>(bytes.constData() + table + 4); ++i)
                 qToLittleEndian<quint64>(quint64(1) << 40, bytes.data() + table + 40 + 8 * i);
         },
         Outcome::Refused},
        {"LZX window 0", controlData(16, 0), Outcome::Refused},
        {"LZX window 2^30", controlData(16, 1u << 30), Outcome::Refused},
        {"LZX reset interval 0", controlData(12, 0), Outcome::Refused},
        {"LZX reset interval 3", controlData(12, 3), Outcome::Shown},
        {"LZX signature", controlData(4, 0), Outcome::Refused},
        {"directory chunk linked to itself",
         [](QByteArray &bytes, const HelpFileLayout &layout) {
             qToLittleEndian<qint32>(qFromLittleEndian<qint32>(bytes.constData() + layout.directory() + 0x20),
                                     bytes.data() + layout.firstListing() + 0x10);
         },
         Outcome::Shown},
        {"directory of 2^31 chunks",
         [](QByteArray &bytes, const HelpFileLayout &layout) {
             qToLittleEndian<quint32>(1u << 31, bytes.data() + layout.directory() + 0x2c);
         },
         Outcome::Refused},
        {"directory chunks of 0 bytes",
         [](QByteArray &bytes, const HelpFileLayout &layout) {
             qToLittleEndian<quint32>(0, bytes.data() + layout.directory() + 0x10);
         },
         Outcome::Refused},
        {"compressed data longer than the file", largest(kContentName, 2), Outcome::Shown},
        {"contents file past the end", largest("/wavforge.hhc", 1), Outcome::Shown},
        {"picture length past the end", largest("/images/main-window.png", 2), Outcome::Shown},
        {"system data stretched over what follows", largest("/#SYSTEM", 2), Outcome::Shown},
        {"compressed data overwritten",
         [](QByteArray &bytes, const HelpFileLayout &layout) {
             bytes.replace(layout.object(kContentName) + 100, 4000, QByteArray(4000, '\xff'));
         },
         Outcome::Refused},
        {"cut in the directory", cutAt(0.02), Outcome::Refused},
        {"cut in the compressed data", cutAt(0.5), Outcome::Refused},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const QString file = damaged(QStringLiteral("damaged.chm"),
                                     [&row](QByteArray &bytes) { row.change(bytes, HelpFileLayout(bytes)); });
        expectBounded([this, file, &row] {
            const bool shown = help(file, HH_DISPLAY_TOC) != nullptr && windowShown();
            if (shown) {
                auto *query = part<QLineEdit>("searchQuery");
                QTest::keyClicks(query, QStringLiteral("bit rate"));
                QTest::keyClick(query, Qt::Key_Return);
            }
            return shown == (row.outcome == Outcome::Shown);
        });
    }
}

// Entry names read as HTML reads them: entities decoded, blanks collapsed.
TEST_F(HostileHelpFile, ContentsNamesReadAsHtml)
{
    const std::pair<QByteArray, QString> names[] = {
        {"Bits &amp; bytes", "Bits & bytes"},
        {"Caf&eacute; &lt;menu&gt;", u"Caf\u00e9 <menu>"_qs},
        {"  spread \n\t out  ", "spread out"},
        {"plain", "plain"},
    };
    QByteArray sitemap = "<html><body><ul>\n";
    for (const auto &[html, text] : names)
        sitemap += "<li><object type=\"text/sitemap\"><param name=\"Name\" value=\"" + html
                   + "\"><param name=\"Local\" value=\"p.htm\"></object>\n";
    const QString file = compiled(sitemap + "</ul></body></html>\n");

    ASSERT_NE(help(file, HH_DISPLAY_TOC), nullptr);
    QStringList shown;
    for (QTreeWidgetItemIterator it(part<QTreeWidget>("contents")); *it; ++it)
        shown << (*it)->text(0);
    QStringList expected;
    for (const auto &[html, text] : names)
        expected << text;
    EXPECT_EQ(shown, expected);
}

// 20,000 nested levels in the contents and the index: shown at most
// kMaxSitemapDepth deep, every entry there, one icon shared by the rows.
TEST_F(HostileHelpFile, DeeplyNestedContentsAndIndexAreShownBounded)
{
    constexpr int levels = 20000;
    // Has to change together with kMaxSitemapDepth; the checks below are computed from it.
    constexpr int shownDepth = 32;
    QByteArray sitemap = "<html><body>\n";
    for (int i = 0; i < levels; ++i)
        sitemap += "<ul><li><object type=\"text/sitemap\"><param name=\"Name\" value=\"L" + QByteArray::number(i)
                   + "\"><param name=\"Local\" value=\"p.htm\"></object>\n";
    // The loop leaves every list open, so each entry sits inside the one before it, and all of
    // them are closed here at once.
    sitemap += QByteArray("</ul>").repeated(levels) + "</body></html>\n";
    const QString file = compiled(sitemap);

    expectBounded([this, file] {
        help(file, HH_DISPLAY_TOC);
        auto *contents = part<QTreeWidget>("contents");
        int items = 0;
        int deepest = 0;
        QSet<qint64> icons;
        for (QTreeWidgetItemIterator it(contents); *it; ++it) {
            ++items;
            // Counted from 1, so an entry at the top level has depth 1 and the deepest allowed one
            // has 32.
            int depth = 1;
            for (const QTreeWidgetItem *up = (*it)->parent(); up; up = up->parent())
                ++depth;
            deepest = std::max(deepest, depth);
            // Copies of one QIcon share a cache key, so the set counts distinct icons and not
            // rows. An icon built separately for each row would give 20,000 keys.
            icons.insert((*it)->icon(0).cacheKey());
        }
        const QStringList index = rows("indexList");
        // The position of the first L in the last row is the width of its indentation.
        const qsizetype indent = index.isEmpty() ? 0 : index.last().indexOf(u'L');
        // All 20,000 entries must still be there, so those below the limit are kept at level 32
        // and not dropped. With 4 blanks for each level under the first, the last index row is
        // indented by 4 * 31 = 124.
        return items == levels && deepest == shownDepth && icons.size() == 2 && index.size() == levels
               && indent == 4 * (shownDepth - 1) && contentsEntry() == u"L0";
    });
}

}  // namespace

#include "HelpEngineTest.moc"
