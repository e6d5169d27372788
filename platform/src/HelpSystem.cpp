/*
 * Hands help requests to the registered viewers through one shared manager. Viewers come in
 * through AddHelpViewer, which numbers them in order, and a request runs over a copy of that list.
 * Contexts and topics go to the first extended viewer that accepts them; keywords and contents can
 * leave several candidates, and then the installed selector decides by index. StandardViewer is
 * registered first, both at the start and after unloadHelpViewers, so it is asked before the
 * others.
 */
#include "HelpSystem.h"

#include <QCoreApplication>
#include <QVariant>

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {

// While this is null, StandardViewer accepts whatever it is asked about. unloadHelpViewers resets
// the selector but leaves this pointer in place.
std::shared_ptr<IHelpTester> StandardViewerTester;

QString applicationHelpFile()
{
    // qApp is null before the application object exists, hence the test; an unset property turns
    // into an empty string.
    return QCoreApplication::instance() ? qApp->property("HelpFile").toString() : QString();
}

namespace {

// Stands for the older help format, which this platform cannot show: it takes
// part in every choice and shows nothing. A tester in StandardViewerTester
// makes it decline.
class StandardViewer final : public IExtendedHelpViewer {
public:
    explicit StandardViewer(IHelpManager &manager) : manager_(manager) {}

    QString QueryName() override { return {}; }
    int KeywordMatches(const QString &keyword) override
    {
        // The || binds tighter than the ?:, so having no tester gives 1, and a tester's refusal
        // gives 0, which RequestKeyword takes as no match.
        return !StandardViewerTester || StandardViewerTester->AcceptsLink(keyword, manager_.CurrentHelpFile()) ? 1 : 0;
    }
    QStringList KeywordEntries(const QString &keyword) override { return {keyword}; }
    bool HasContents() override { return true; }
    void OpenContents() override {}
    void OpenKeyword(const QString &) override {}
    void TakeViewerNumber(int) override {}
    void CloseHelpWindows() override {}
    void Detach() override {}
    bool HasTopic(const QString &topic) override
    {
        // No help file comes with this call, so the tester gets the one the manager remembered
        // last.
        return !StandardViewerTester || StandardViewerTester->AcceptsTopic(topic, manager_.CurrentHelpFile());
    }
    void OpenTopic(const QString &) override {}
    bool HasContext(int context, const QString &helpFile) override
    {
        return !StandardViewerTester || StandardViewerTester->AcceptsContext(context, helpFile);
    }
    void OpenContext(int, const QString &) override {}

private:
    IHelpManager &manager_;
};

struct RegisteredViewer {
    int number;
    std::shared_ptr<ICustomHelpViewer> viewer;
};

class HelpManager final : public IHelpManager, public IHelpSystem {
public:
    HelpManager() { startOver(); }

    HelpWindow OwnerWindow() override { return nullptr; }
    QString CurrentHelpFile() override { return currentHelpFile_; }
    void ReleaseViewer(int number) override
    {
        // An unknown number changes nothing. A request in progress still holds the viewer through
        // its snapshot.
        std::erase_if(viewers_, [number](const RegisteredViewer &entry) { return entry.number == number; });
    }

    void RequestKeyword(const QString &keyword, const QString &helpFile) override;
    void RequestContext(int context, const QString &helpFile) override;
    void RequestContents() override;
    void RequestTopic(const QString &topic, const QString &helpFile) override;
    void InstallSelector(std::shared_ptr<IHelpSelector> selector) override { selector_ = std::move(selector); }
    bool RouteHelpCommand(HelpWindow window, const QString &helpFile, unsigned command, std::intptr_t data) override;

    int add(std::shared_ptr<ICustomHelpViewer> viewer)
    {
        const int number = nextNumber_++;
        // Stored before the viewer learns its number, so that it can release itself from inside
        // TakeViewerNumber; the viewer parameter keeps it alive until that call returns. The
        // viewer must not be null.
        viewers_.push_back({number, viewer});
        viewer->TakeViewerNumber(number);
        return number;
    }

    void unload()
    {
        // A viewer's Detach may call back into the manager: work on a copy.
        const std::vector<RegisteredViewer> viewers = std::exchange(viewers_, {});
        for (const RegisteredViewer &entry : viewers)
            entry.viewer->Detach();
        // Also drops whatever was registered during the Detach calls and restarts the numbering,
        // so numbers given out earlier no longer hold.
        startOver();
    }

private:
    void startOver()
    {
        viewers_.clear();
        selector_.reset();
        currentHelpFile_.clear();
        nextNumber_ = 1;
        // Takes number 1, so the first viewer added from outside gets 2. This runs in the
        // constructor too, which works because StandardViewer just keeps the reference and ignores
        // its number.
        add(std::make_shared<StandardViewer>(*this));
    }

    void remember(const QString &helpFile)
    {
        // A request without a help file keeps the earlier one.
        if (!helpFile.isEmpty())
            currentHelpFile_ = helpFile;
    }

    // The viewers as they stand now: a viewer may release itself while it
    // serves a request.
    std::vector<std::shared_ptr<ICustomHelpViewer>> snapshot() const
    {
        std::vector<std::shared_ptr<ICustomHelpViewer>> result;
        for (const RegisteredViewer &entry : viewers_)
            result.push_back(entry.viewer);
        return result;
    }

    template <class Choose>
    int choose(Choose chooser, const QStringList &lines) const
    {
        // Without a selector the answer is 0, the first line. A selector's answer is passed on as
        // it is, so the callers test its range.
        return selector_ ? (selector_.get()->*chooser)(lines) : 0;
    }

    std::vector<RegisteredViewer> viewers_;
    std::shared_ptr<IHelpSelector> selector_;
    QString currentHelpFile_;
    int nextNumber_ = 1;
};

void HelpManager::RequestKeyword(const QString &keyword, const QString &helpFile)
{
    // Comes before the viewers are asked, because StandardViewer reads the file back through
    // CurrentHelpFile().
    remember(helpFile);
    std::vector<std::shared_ptr<ICustomHelpViewer>> matching;
    for (const auto &viewer : snapshot()) {
        if (viewer->KeywordMatches(keyword) > 0)
            matching.push_back(viewer);
    }
    if (matching.size() == 1) {
        matching.front()->OpenKeyword(keyword);
        return;
    }
    // Several: the selector picks one line; each line belongs to its viewer.
    QStringList lines;
    // Runs parallel to lines: one entry from the first viewer and two from the second give first,
    // second, second, so choice 2 leads to the second viewer. The plain pointers stay valid
    // because matching holds the viewers.
    std::vector<ICustomHelpViewer *> owners;
    for (const auto &viewer : matching) {
        const QStringList entries = viewer->KeywordEntries(keyword);
        lines += entries;
        owners.insert(owners.end(), entries.size(), viewer.get());
    }
    if (lines.isEmpty())
        return;
    const int chosen = choose(&IHelpSelector::ChooseKeyword, lines);
    // An index outside the list opens nothing. The chosen line just picks the viewer, which is
    // given the keyword of the request.
    if (chosen >= 0 && chosen < lines.size())
        owners[chosen]->OpenKeyword(keyword);
}

void HelpManager::RequestContext(int context, const QString &helpFile)
{
    remember(helpFile);
    for (const auto &viewer : snapshot()) {
        auto *extended = dynamic_cast<IExtendedHelpViewer *>(viewer.get());
        // The first taker ends the search. With no tester that is StandardViewer, which shows
        // nothing, so later viewers get a context only when a tester makes it decline.
        if (extended && extended->HasContext(context, helpFile)) {
            extended->OpenContext(context, helpFile);
            return;
        }
    }
}

void HelpManager::RequestContents()
{
    std::vector<std::pair<QString, std::shared_ptr<ICustomHelpViewer>>> named;
    for (const auto &viewer : snapshot()) {
        if (viewer->HasContents())
            named.emplace_back(viewer->QueryName(), viewer);
    }
    if (named.empty())
        return;
    if (named.size() == 1) {
        named.front().second->OpenContents();
        return;
    }
    // Sorted before the names are collected, so that an index into names fits named as well; equal
    // names stay in registration order.
    std::stable_sort(named.begin(), named.end(), [](const auto &left, const auto &right) {
        return QString::compare(left.first, right.first, Qt::CaseInsensitive) < 0;
    });
    QStringList names;
    for (const auto &entry : named)
        names << entry.first;
    const int chosen = choose(&IHelpSelector::ChooseContents, names);
    if (chosen >= 0 && chosen < names.size())
        named[chosen].second->OpenContents();
}

void HelpManager::RequestTopic(const QString &topic, const QString &helpFile)
{
    remember(helpFile);
    for (const auto &viewer : snapshot()) {
        auto *extended = dynamic_cast<IExtendedHelpViewer *>(viewer.get());
        // Same rule as for contexts: registration order decides, and one viewer at most opens the
        // topic.
        if (extended && extended->HasTopic(topic)) {
            extended->OpenTopic(topic);
            return;
        }
    }
}

bool HelpManager::RouteHelpCommand(HelpWindow, const QString &helpFile, unsigned command, std::intptr_t data)
{
    // True means that the command is known, not that a viewer showed something.
    switch (command) {
    case HelpContext:
    case HelpContextPopup: RequestContext(static_cast<int>(data), helpFile); return true;
    case HelpContents: RequestContents(); return true;
    case HelpQuit:
        // Closes the windows but leaves the viewers registered.
        for (const auto &viewer : snapshot())
            viewer->CloseHelpWindows();
        return true;
    default: return false;
    }
}

// Never destroyed: a registered viewer holds the manager and the manager the
// viewer, until the program's shut-down breaks the ring.
std::shared_ptr<HelpManager> &theManager()
{
    static auto *manager = new std::shared_ptr<HelpManager>(std::make_shared<HelpManager>());
    return *manager;
}

}  // namespace

IHelpSystem &helpSystem()
{
    return *theManager();
}

std::shared_ptr<IHelpManager> AddHelpViewer(std::shared_ptr<ICustomHelpViewer> viewer)
{
    // The viewer has received its number by the time the caller gets its share in the manager.
    theManager()->add(std::move(viewer));
    return theManager();
}

void unloadHelpViewers()
{
    theManager()->unload();
}

}  // namespace platform
