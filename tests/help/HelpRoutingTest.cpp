// The application's help system on recording viewers: numbering, the choice
// between viewers for each request, the standard viewer and its tester, the
// old numbered commands, unloading; and F1 going from the control out to its
// window.

#include "ContextHelp.h"
#include "HelpSystem.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace platform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Log = std::vector<std::string>;

// The log holds std::string, so Qt text passes through here as UTF-8 on its way in.
std::string text(const QString &value)
{
    return value.toStdString();
}

// What a viewer says to the choice, and what it does, written to the log.
struct Answers {
    // The order of these fields matters, since the table below fills them by position. {"X1",
    // true, 1, true, false} refuses just the context, {"none", true, 0} matches no keyword, and
    // {"T1", true, 1, false} lacks the topic. Fields left out keep the accepting defaults.
    QString name;
    bool contents = true;
    int matches = 1;
    bool topic = true;
    bool context = true;
};

// The base is a parameter so that plain and extended viewers record alike. Name, match count and
// HasContents are answered without a log line; a test that expects an exact log need not list
// them. The log is held by reference, so it must outlive the viewer.
template <class Interface>
class Recording : public Interface {
public:
    Recording(Log &log, Answers answers) : log_(log), answers_(std::move(answers)) {}

    QString QueryName() override { return answers_.name; }
    int KeywordMatches(const QString &) override { return answers_.matches; }
    // One line comes back whatever the match count is. The name in front shows in the selector's
    // list whose line it is: viewer K1 asked for "Options" gives "K1: Options".
    QStringList KeywordEntries(const QString &keyword) override { return {answers_.name + ": " + keyword}; }
    bool HasContents() override { return answers_.contents; }
    void OpenContents() override { write("OpenContents"); }
    void OpenKeyword(const QString &keyword) override { write("OpenKeyword " + text(keyword)); }
    void TakeViewerNumber(int number) override { write("TakeViewerNumber " + std::to_string(number)); }
    void CloseHelpWindows() override { write("CloseHelpWindows"); }
    void Detach() override { write("Detach"); }

protected:
    void write(const std::string &line) { log_.push_back(text(answers_.name) + "." + line); }

    Log &log_;
    Answers answers_;
};

using PlainViewer = Recording<ICustomHelpViewer>;

// HasTopic and HasContext write their line before answering, so a refusal leaves a trace too. A
// viewer that declines shows up as a HasContext line with no OpenContext after it, which lets a
// test check the order of asking.
class ExtendedViewer final : public Recording<IExtendedHelpViewer> {
public:
    using Recording::Recording;

    bool HasTopic(const QString &topic) override
    {
        write("HasTopic " + text(topic));
        return answers_.topic;
    }
    void OpenTopic(const QString &topic) override { write("OpenTopic " + text(topic)); }
    // An empty help file leaves a blank at the end of the line, as in "Y.HasContext 5 ", and
    // expectations must keep it.
    bool HasContext(int context, const QString &helpFile) override
    {
        write("HasContext " + std::to_string(context) + " " + text(helpFile));
        return answers_.context;
    }
    void OpenContext(int context, const QString &helpFile) override
    {
        write("OpenContext " + std::to_string(context) + " " + text(helpFile));
    }
};

class RecordingSelector final : public IHelpSelector {
public:
    // The answer is returned as it is, without a look at the length of the list, so a case can
    // also give an index past the end.
    RecordingSelector(Log &log, int answer) : log_(log), answer_(answer) {}
    int ChooseKeyword(const QStringList &entries) override { return choose("ChooseKeyword", entries); }
    int ChooseContents(const QStringList &names) override { return choose("ChooseContents", names); }

private:
    int choose(const char *operation, const QStringList &lines)
    {
        // The parentheses make the right side a std::string first; a bare pointer plus a literal
        // would not compile. An empty name shows as nothing before the bar: "[|X]" is a list of
        // two, the empty name and X.
        log_.push_back(operation + (" [" + text(lines.join('|')) + "]"));
        return answer_;
    }
    Log &log_;
    int answer_;
};

// Declines everything, as the HTML help viewer's tester does.
class DecliningTester final : public IHelpTester {
public:
    bool AcceptsLink(const QString &, const QString &) override { return false; }
    bool AcceptsTopic(const QString &, const QString &) override { return false; }
    bool AcceptsContext(int, const QString &) override { return false; }
    QStringList LinkEntries(const QString &) override { return {}; }
    QString HelpFolder() override { return {}; }
    QString FallbackHelpFile() override { return {}; }
};

class HelpSystemTest : public ::testing::Test {
protected:
    // The viewers and the tester live in globals that outlast a test, so both are dropped here.
    // The viewers must go while the fixture's log still exists, because detaching writes to it.
    // The routing test also calls this between its cases, so it has to bear being run twice.
    void TearDown() override
    {
        unloadHelpViewers();
        StandardViewerTester.reset();
    }

    // Registers the viewers in order; their numbering goes to the log too,
    // so the log starts empty for the request.
    std::vector<std::shared_ptr<ICustomHelpViewer>> add(const std::vector<std::pair<bool, Answers>> &viewers)
    {
        // The caller gets shared ownership of the viewers. A test that wants to see one destroyed
        // must let this vector go first.
        std::vector<std::shared_ptr<ICustomHelpViewer>> added;
        for (const auto &[extended, answers] : viewers) {
            std::shared_ptr<ICustomHelpViewer> viewer;
            if (extended)
                viewer = std::make_shared<ExtendedViewer>(log, answers);
            else
                viewer = std::make_shared<PlainViewer>(log, answers);
            // Managers are kept in the order of registration, so after a first call the front one
            // belongs to viewer number 2.
            managers.push_back(AddHelpViewer(viewer));
            added.push_back(viewer);
        }
        log.clear();
        return added;
    }

    Log log;
    std::vector<std::shared_ptr<IHelpManager>> managers;
};

// One row of the table: who is registered, which request is made, and the whole log it must leave.
// An empty expected log means that no recording viewer or selector was asked anything that it
// writes down.
struct RoutingCase {
    const char *what;
    std::vector<std::pair<bool, Answers>> viewers;  // extended?, answers
    bool tester;                                    // the standard viewer declines
    int selectorAnswer;                             // -1: no selector installed
    std::function<void(IHelpSystem &)> request;
    Log expected;
};

// Names for the first half of each pair in the table, in place of bare false and true.
constexpr bool plain = false;
constexpr bool extended = true;

const auto contents = [](IHelpSystem &help) { help.RequestContents(); };
const auto context7 = [](IHelpSystem &help) { help.RequestContext(7, "a.chm"); };
const auto keyword = [](IHelpSystem &help) { help.RequestKeyword("Options", "a.chm"); };
const auto topic = [](IHelpSystem &help) { help.RequestTopic("Main window", "a.chm"); };
// Number and data are captured by value because the returned function runs long after this call
// has ended.
auto command(unsigned number, std::intptr_t data)
{
    return [=](IHelpSystem &help) { help.RouteHelpCommand(nullptr, "a.chm", number, data); };
}

// Selector answers are indexes from 0. In the first row the names sort to "", "alpha", "Beta", so
// 1 is alpha although Beta was registered first. The standard viewer stays in the contents list
// even when its tester declines, but leaves the keyword list: there 1 means K2. Without a tester
// its line "Options" comes first, and answer 0 picks it, which opens nothing in K.
const RoutingCase routingCases[] = {
    {"contents: the selector picks among the names sorted without case; the standard viewer's is empty",
     {{extended, {"Beta"}}, {plain, {"alpha"}}},
     true,
     1,
     contents,
     {"ChooseContents [|alpha|Beta]", "alpha.OpenContents"}},
    {"contents: the selector's choice of the HTML help viewer",
     {{extended, {"HtmlHelp"}}},
     true,
     1,
     contents,
     {"ChooseContents [|HtmlHelp]", "HtmlHelp.OpenContents"}},
    {"contents: the standard viewer alone is taken without asking", {{extended, {"X", false}}}, true, 1, contents, {}},
    {"contents: a choice out of the list opens nothing",
     {{extended, {"X"}}},
     true,
     2,
     contents,
     {"ChooseContents [|X]"}},
    {"context: the extended viewers in registration order; the first that accepts",
     {{plain, {"P"}}, {extended, {"X1", true, 1, true, false}}, {extended, {"X2"}}, {extended, {"X3"}}},
     true,
     -1,
     context7,
     {"X1.HasContext 7 a.chm", "X2.HasContext 7 a.chm", "X2.OpenContext 7 a.chm"}},
    {"context: without a tester the standard viewer takes it and shows nothing",
     {{extended, {"X"}}},
     false,
     1,
     context7,
     {}},
    {"keyword: one viewer matching opens directly",
     {{extended, {"K"}}, {extended, {"none", true, 0}}},
     true,
     -1,
     keyword,
     {"K.OpenKeyword Options"}},
    {"keyword: several matching, the selector picks a line",
     {{extended, {"K1"}}, {plain, {"K2"}}},
     true,
     1,
     keyword,
     {"ChooseKeyword [K1: Options|K2: Options]", "K2.OpenKeyword Options"}},
    {"keyword: without a tester the standard viewer matches too",
     {{extended, {"K"}}},
     false,
     0,
     keyword,
     {"ChooseKeyword [Options|K: Options]"}},
    {"topic: the first extended viewer that has it",
     {{extended, {"T1", true, 1, false}}, {extended, {"T2"}}},
     true,
     -1,
     topic,
     {"T1.HasTopic Main window", "T2.HasTopic Main window", "T2.OpenTopic Main window"}},
    {"command: context",
     {{extended, {"X"}}},
     true,
     -1,
     command(HelpContext, 1000),
     {"X.HasContext 1000 a.chm", "X.OpenContext 1000 a.chm"}},
    {"command: context pop-up",
     {{extended, {"X"}}},
     true,
     -1,
     command(HelpContextPopup, 1001),
     {"X.HasContext 1001 a.chm", "X.OpenContext 1001 a.chm"}},
    {"command: contents",
     {{extended, {"X"}}},
     true,
     1,
     command(HelpContents, 0),
     {"ChooseContents [|X]", "X.OpenContents"}},
    {"command: quit closes every viewer's windows",
     {{plain, {"P"}}, {extended, {"X"}}},
     true,
     -1,
     command(HelpQuit, 0),
     {"P.CloseHelpWindows", "X.CloseHelpWindows"}},
    {"command: any other number does nothing", {{extended, {"X"}}}, false, 1, command(0x101, 0), {}},
};

// All rows share one fixture, so each must leave the help system as it found it. SCOPED_TRACE puts
// the row's description into a failure message.
TEST_F(HelpSystemTest, RequestsReachTheViewerTheRulesChoose)
{
    for (const RoutingCase &c : routingCases) {
        SCOPED_TRACE(c.what);
        add(c.viewers);
        // The slot is empty at this point, since the TearDown at the end of the previous row reset
        // it. Rows with false depend on that.
        if (c.tester)
            StandardViewerTester = std::make_shared<DecliningTester>();
        if (c.selectorAnswer >= 0)
            helpSystem().InstallSelector(std::make_shared<RecordingSelector>(log, c.selectorAnswer));
        c.request(helpSystem());
        EXPECT_EQ(log, c.expected);
        // Unloading writes a Detach line for each viewer still registered, so the log is emptied
        // after it and not before.
        TearDown();
        log.clear();
    }
}

// The result tells whether the number was recognised, not whether a viewer showed anything: no
// viewer is registered here, and the four known commands still return true.
TEST_F(HelpSystemTest, OnlyTheKnownOldCommandsAreRouted)
{
    const std::pair<unsigned, bool> commands[] = {{HelpContext, true},      {HelpQuit, true}, {HelpContents, true},
                                                  {HelpContextPopup, true}, {0, false},       {4, false}};
    for (const auto &[number, routed] : commands)
        EXPECT_EQ(helpSystem().RouteHelpCommand(nullptr, {}, number, 0), routed) << number;
}

TEST_F(HelpSystemTest, ViewersAreNumberedAfterTheStandardViewer)
{
    // AddHelpViewer is called directly, because add() would clear the very numbering lines this
    // test checks.
    for (const char *name : {"A", "B"})
        AddHelpViewer(std::make_shared<PlainViewer>(log, Answers{name}));
    EXPECT_THAT(log, ElementsAre("A.TakeViewerNumber 2", "B.TakeViewerNumber 3"));
}

// Any request that names a file makes it current, whichever kind it is. The empty names in
// between, and the contents request, which takes no file, leave "second.chm" in place until the
// keyword request brings "third.chm".
TEST_F(HelpSystemTest, TheManagerKeepsTheLastNamedHelpFileAndHasNoOwnerWindow)
{
    const std::shared_ptr<IHelpManager> manager = AddHelpViewer(std::make_shared<PlainViewer>(log, Answers{"A"}));
    EXPECT_EQ(manager->OwnerWindow(), nullptr);
    EXPECT_EQ(manager->CurrentHelpFile(), QString());
    helpSystem().RequestContext(1, "first.chm");
    helpSystem().RequestTopic("t", "second.chm");
    helpSystem().RequestKeyword("k", {});
    helpSystem().RequestContext(1, {});
    helpSystem().RequestContents();
    EXPECT_EQ(manager->CurrentHelpFile(), "second.chm");
    helpSystem().RequestKeyword("k", "third.chm");
    EXPECT_EQ(manager->CurrentHelpFile(), "third.chm");
}

TEST_F(HelpSystemTest, AReleasedViewerIsDroppedAndGetsNoMoreRequests)
{
    StandardViewerTester = std::make_shared<DecliningTester>();
    // The returned vector is a temporary that dies at the end of this statement. From then on the
    // test holds no strong reference, so expired() shows that the help system let go of the viewer
    // as well.
    std::weak_ptr<ICustomHelpViewer> released = add({{extended, {"X"}}, {extended, {"Y"}}}).front();
    // X was registered first and so has number 2; Y has 3 and is the one left to be asked.
    managers.front()->ReleaseViewer(2);
    EXPECT_TRUE(released.expired());
    helpSystem().RequestContext(5, {});
    EXPECT_THAT(log, ElementsAre("Y.HasContext 5 ", "Y.OpenContext 5 "));
}

TEST_F(HelpSystemTest, UnloadingDetachesEveryViewerAndStartsOver)
{
    add({{plain, {"A"}}, {extended, {"B"}}});
    // No tester is set, so the standard viewer takes this request and B logs nothing. It still
    // makes "a.chm" the current file, which gives the check after unloading something to find
    // gone.
    helpSystem().RequestContext(1, "a.chm");
    unloadHelpViewers();
    EXPECT_THAT(log, ElementsAre("A.Detach", "B.Detach"));
    log.clear();
    // Starting over means that numbering begins at 2 again and that the new manager has no current
    // file.
    const auto manager = AddHelpViewer(std::make_shared<PlainViewer>(log, Answers{"C"}));
    EXPECT_THAT(log, ElementsAre("C.TakeViewerNumber 2"));
    EXPECT_EQ(manager->CurrentHelpFile(), QString());
}

// F1 on plain widgets: the request it makes, as the one extended viewer
// records it (the standard viewer declines).
class ContextHelpTest : public HelpSystemTest {
protected:
    // If the second installation counted, one F1 would log its lines twice and the exact
    // comparisons below would fail. The widgets are nested window, group, field, which is the path
    // the search for a context follows outward.
    void SetUp() override
    {
        installContextHelp(*qobject_cast<QApplication *>(qApp));
        installContextHelp(*qobject_cast<QApplication *>(qApp));  // once is enough
        StandardViewerTester = std::make_shared<DecliningTester>();
        add({{extended, {"X"}}});
        qApp->setProperty("HelpFile", "app.chm");
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(&group);
        new QVBoxLayout(&group);
        group.layout()->addWidget(&field);
        window.show();
    }
    void TearDown() override
    {
        // The application object outlives the test. Setting an invalid QVariant removes the
        // dynamic property, so no later test inherits "app.chm".
        qApp->setProperty("HelpFile", QVariant());
        HelpSystemTest::TearDown();
    }
    // Clearing first makes the result the lines of this one key press, without those of earlier
    // presses or of the setup.
    Log pressF1(QWidget &target, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        log.clear();
        QTest::keyClick(&target, Qt::Key_F1, modifiers);
        return log;
    }

    // Members are destroyed in reverse order: the field, then the group, then the window. Each
    // child so leaves its parent before the parent goes; otherwise the parent would try to delete
    // a widget that is not on the heap.
    QWidget window;
    QWidget group{&window};
    QLineEdit field{&group};
};

// Context and file are looked up separately. The context comes from the nearest widget that has
// one: 1000 from the window, then 1001 from the group, then 1002 from the field. The file is the
// window's, or the application's while the window has none.
TEST_F(ContextHelpTest, TheFirstContextOutwardFromTheControlWithItsWindowsFile)
{
    EXPECT_THAT(pressF1(field), IsEmpty()) << "no context anywhere";

    window.setProperty("HelpContext", 1000);
    EXPECT_THAT(pressF1(field), ElementsAre("X.HasContext 1000 app.chm", "X.OpenContext 1000 app.chm"));

    window.setProperty("HelpFile", "window.chm");
    group.setProperty("HelpContext", 1001);
    EXPECT_THAT(pressF1(field), ElementsAre("X.HasContext 1001 window.chm", "X.OpenContext 1001 window.chm"));

    field.setProperty("HelpContext", 1002);
    EXPECT_THAT(pressF1(field), ElementsAre("X.HasContext 1002 window.chm", "X.OpenContext 1002 window.chm"));

    EXPECT_THAT(pressF1(field, Qt::ShiftModifier), IsEmpty()) << "only F1 itself";
}

// The window's 1000 is not used for a menu, but its help file is, so just the context half of the
// lookup differs.
TEST_F(ContextHelpTest, AnOpenMenuAsksForContextZero)
{
    window.setProperty("HelpContext", 1000);
    window.setProperty("HelpFile", "window.chm");
    QMenu menu(&window);
    EXPECT_THAT(pressF1(menu), ElementsAre("X.HasContext 0 window.chm", "X.OpenContext 0 window.chm"));
}

}  // namespace
