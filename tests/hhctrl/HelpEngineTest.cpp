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
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

const QString kHelpFile = QStringLiteral(WAVFORGE_HELP_FILE);

// Receives the addresses the desktop would open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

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

    HH_WINDOW help(const QString &fileText, unsigned int command, uintptr_t data = 0)
    {
        return htmlHelp(nullptr, fileText.toUtf8().constData(), command, data);
    }
    HH_WINDOW topic(const QString &page) { return help(kHelpFile + QStringLiteral(" ::/") + page, HH_DISPLAY_TOPIC); }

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
        auto *widget = window()->findChild<Widget *>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static QTextBrowser *page() { return part<QTextBrowser>("page"); }
    static QString shownPage() { return page()->source().path(); }
    static QString shownText() { return page()->toPlainText(); }
    static QString contentsEntry()
    {
        const QTreeWidgetItem *item = part<QTreeWidget>("contents")->currentItem();
        return item ? item->text(0) : QString();
    }
    static QString currentRow(const char *list)
    {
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

    static inline HtmlHelpProc htmlHelp = nullptr;
};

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
    help(kHelpFile, HH_DISPLAY_INDEX, reinterpret_cast<uintptr_t>("command"));
    EXPECT_EQ(currentTab(), u"Index");
    EXPECT_EQ(part<QLineEdit>("indexKeyword")->text(), u"command");
    EXPECT_EQ(currentRow("indexList"), u"command line");
    EXPECT_EQ(shownPage(), u"/command_line.htm");

    help(kHelpFile, HH_DISPLAY_TOC);
    EXPECT_EQ(currentTab(), u"Contents");
    EXPECT_EQ(window()->windowTitle(), u"Lumiq MP3 Encoder Help");
}

TEST_F(HelpEngine, OneWindowIsReusedAndCloseAllHidesIt)
{
    const HH_WINDOW first = help(kHelpFile, HH_DISPLAY_TOC);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(help(kHelpFile, HH_HELP_CONTEXT, 1001), first);

    EXPECT_EQ(htmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0), nullptr);
    EXPECT_FALSE(windowShown());

    EXPECT_EQ(help(kHelpFile, HH_HELP_CONTEXT, 1000), first);
    EXPECT_TRUE(windowShown());
    EXPECT_EQ(shownPage(), u"/main_window.htm");
}

TEST_F(HelpEngine, BackForwardAndHomeWalkThePagesShown)
{
    topic(QStringLiteral("languages.htm"));
    topic(QStringLiteral("options.htm"));
    QTest::mouseClick(part<QWidget>("back"), Qt::LeftButton);
    EXPECT_EQ(shownPage(), u"/languages.htm");
    QTest::mouseClick(part<QWidget>("forward"), Qt::LeftButton);
    EXPECT_EQ(shownPage(), u"/options.htm");
    QTest::mouseClick(part<QWidget>("home"), Qt::LeftButton);
    EXPECT_EQ(shownPage(), u"/index.htm");
}

TEST_F(HelpEngine, IndexTypingSelectsTheNearestEntryAndEnterShowsItsPage)
{
    help(kHelpFile, HH_DISPLAY_INDEX, reinterpret_cast<uintptr_t>(""));
    auto *keyword = part<QLineEdit>("indexKeyword");
    const std::pair<const char *, const char *> typed[] = {
        {"bit", "bit rate"}, {"TROUB", "troubleshooting"}, {"comz", "converting"}, {"zzz", "wavforge-cli"}};
    for (const auto &[text, entry] : typed) {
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
    EXPECT_EQ(all.mid(progress + 1, 2).replaceInStrings(QRegularExpression("^\\s+"), QString()),
              QStringList({"The main window", "Converting and stopping"}));
    QTest::keyClick(keyword, Qt::Key_Return);
    EXPECT_EQ(shownPage(), u"/main_window.htm");
}

TEST_F(HelpEngine, SearchListsThePagesHoldingEveryWord)
{
    help(kHelpFile, HH_DISPLAY_TOC);
    auto *query = part<QLineEdit>("searchQuery");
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
    results->setCurrentRow(1);
    QTest::keyClick(results, Qt::Key_Return);
    EXPECT_EQ(shownPage(), u"/options.htm");
}

TEST_F(HelpEngine, PicturesStyleSheetAndLinkedPagesComeFromInsideTheFile)
{
    topic(QStringLiteral("index.htm"));
    QTextBrowser *browser = page();

    const QVariant picture = browser->loadResource(QTextDocument::ImageResource, QUrl("images/main-window.png"));
    EXPECT_FALSE(QImage::fromData(picture.toByteArray()).isNull());
    QFile css(QStringLiteral(WAVFORGE_SOURCE_DIR "/helpfile/style.css"));
    ASSERT_TRUE(css.open(QIODevice::ReadOnly));
    EXPECT_EQ(browser->loadResource(QTextDocument::StyleSheetResource, QUrl("style.css")).toByteArray(), css.readAll());
    EXPECT_FALSE(browser->loadResource(QTextDocument::ImageResource, QUrl("images/none.png")).isValid());
    EXPECT_FALSE(browser->loadResource(QTextDocument::HtmlResource, QUrl("file:///etc/hostname")).isValid());

    // The first link of the start page, reached with the keyboard.
    browser->setFocus();
    QTest::keyClick(browser, Qt::Key_Tab);
    QTest::keyClick(browser, Qt::Key_Return);
    EXPECT_EQ(shownPage(), u"/adding_files.htm");
    EXPECT_EQ(contentsEntry(), u"Adding files");
}

TEST_F(HelpEngine, OutsideAddressesGoToTheDesktopAndLeaveThePage)
{
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &recorder, "open");
    topic(QStringLiteral("options.htm"));

    // What the pane emits when such a link is clicked.
    const QList<QUrl> outside = {QUrl("https://example.org/help"), QUrl("mailto:support@example.org")};
    for (const QUrl &url : outside)
        emit page()->anchorClicked(url);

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
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html>not a compiled help file</html>\n");
        QFile whole(kHelpFile);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        QFile part(cut);
        ASSERT_TRUE(part.open(QIODevice::WriteOnly));
        part.write(whole.read(4096));
    }
    struct Request {
        const char *name;
        QString fileText;
        unsigned int command;
    };
    const Request requests[] = {
        {"missing file", folder.filePath(QStringLiteral("none.chm")), HH_DISPLAY_TOC},
        {"not a compiled help file", text, HH_DISPLAY_TOC},
        {"cut short", cut, HH_HELP_CONTEXT},
        {"folder", folder.path(), HH_DISPLAY_TOC},
        {"unknown command", kHelpFile, 7},
    };
    htmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0);
    for (const Request &request : requests) {
        SCOPED_TRACE(request.name);
        EXPECT_EQ(help(request.fileText, request.command, 1000), nullptr);
        EXPECT_FALSE(windowShown());
    }
    for (unsigned int command : {HH_DISPLAY_TOPIC, HH_DISPLAY_TOC, HH_DISPLAY_INDEX, HH_HELP_CONTEXT}) {
        EXPECT_EQ(htmlHelp(nullptr, nullptr, command, 0), nullptr) << command;
        EXPECT_FALSE(windowShown());
    }
}

}  // namespace

#include "HelpEngineTest.moc"
