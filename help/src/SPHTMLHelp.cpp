#include "SPHTMLHelp.h"

#include "SPHTMLHelpState.h"

#include "MessageBoxes.h"

#include <QByteArray>
#include <QFileInfo>

#include <stdexcept>
#include <utility>

namespace SPHTMLHelp {

platform::LibraryHandle HtmlHelpLibrary = nullptr;
HtmlHelpProc HtmlHelpEntry = nullptr;
std::shared_ptr<TSPHelpViewer> HtmlHelpViewer;
std::shared_ptr<TSPHelpSelector> HtmlHelpSelector;
std::shared_ptr<TSPHelpTester> HtmlHelpTester;
QString ViewerName;

}  // namespace SPHTMLHelp

using namespace SPHTMLHelp;

QString TSPHelpViewer::QueryName()
{
    return ViewerName;
}

int TSPHelpViewer::KeywordMatches(const QString &)
{
    return 1;
}

QStringList TSPHelpViewer::KeywordEntries(const QString &keyword)
{
    return {ViewerName + QStringLiteral(": ") + keyword};
}

bool TSPHelpViewer::HasContents()
{
    return true;
}

void TSPHelpViewer::OpenContents()
{
    const QString file = ResolveHelpFile({});
    show(HH_DISPLAY_TOC, file, file, 0);
}

void TSPHelpViewer::OpenKeyword(const QString &keyword)
{
    const QString file = ResolveHelpFile({});
    // The engine reads the keyword during the call.
    const QByteArray text = keyword.toUtf8();
    show(HH_DISPLAY_INDEX, file, file, reinterpret_cast<std::uintptr_t>(text.constData()));
}

void TSPHelpViewer::TakeViewerNumber(int number)
{
    FViewerNumber = number;
}

void TSPHelpViewer::CloseHelpWindows()
{
    if (HtmlHelpEntry)
        HtmlHelpEntry(nullptr, nullptr, HH_CLOSE_ALL, 0);
}

void TSPHelpViewer::Detach()
{
    CloseHelpWindows();
    FManager.reset();
    platform::StandardViewerTester.reset();
}

bool TSPHelpViewer::HasTopic(const QString &)
{
    return true;
}

void TSPHelpViewer::OpenTopic(const QString &topic)
{
    const QString file = ResolveHelpFile({});
    show(HH_DISPLAY_TOPIC, file, file + QStringLiteral(" ::/") + topic + QStringLiteral(".htm"), 0);
}

bool TSPHelpViewer::HasContext(int, const QString &)
{
    return true;
}

void TSPHelpViewer::OpenContext(int context, const QString &helpFile)
{
    const QString file = ResolveHelpFile(helpFile);
    // The engine takes the number as the 32-bit value it has always been.
    show(HH_HELP_CONTEXT, file, file, static_cast<std::uint32_t>(context));
}

QString TSPHelpViewer::ResolveHelpFile(const QString &name)
{
    QString candidate = !name.isEmpty() || !FManager ? name : FManager->CurrentHelpFile();
    if (candidate.isEmpty())
        candidate = platform::applicationHelpFile();
    return !candidate.isEmpty() && QFileInfo::exists(candidate) ? candidate : QString();
}

void TSPHelpViewer::DetachFromManager()
{
    CloseHelpWindows();
    // The manager drops its reference to this viewer; nothing of the viewer
    // is touched after that.
    if (auto manager = std::move(FManager))
        manager->ReleaseViewer(FViewerNumber);
}

void TSPHelpViewer::show(unsigned command, const QString &helpFile, const QString &fileText, std::uintptr_t data)
{
    // No help file to be found: the request is dropped without a word.
    if (helpFile.isEmpty() || !HtmlHelpEntry)
        return;
    const QByteArray text = fileText.toUtf8();
    HtmlHelpEntry(FManager ? FManager->OwnerWindow() : nullptr, text.constData(), command, data);
}

int TSPHelpSelector::ChooseKeyword(const QStringList &)
{
    return HtmlHelpViewer->FViewerNumber - 1;
}

int TSPHelpSelector::ChooseContents(const QStringList &)
{
    return HtmlHelpViewer->FViewerNumber - 1;
}

bool TSPHelpTester::AcceptsLink(const QString &, const QString &)
{
    return false;
}

bool TSPHelpTester::AcceptsTopic(const QString &, const QString &)
{
    return false;
}

bool TSPHelpTester::AcceptsContext(int, const QString &)
{
    return false;
}

QStringList TSPHelpTester::LinkEntries(const QString &)
{
    return {};
}

QString TSPHelpTester::HelpFolder()
{
    return {};
}

QString TSPHelpTester::FallbackHelpFile()
{
    return {};
}

namespace SPHTMLHelp {
namespace {

void loadEngine()
{
    HtmlHelpEntry = nullptr;
    HtmlHelpLibrary = platform::loadLibrary(engineName);
    if (!HtmlHelpLibrary)
        return;
    HtmlHelpEntry = reinterpret_cast<HtmlHelpProc>(platform::resolveSymbol(HtmlHelpLibrary, "HtmlHelpA"));
    // Every call goes through the entry point: an engine without it counts
    // as a missing one.
    if (!HtmlHelpEntry) {
        platform::freeLibrary(std::exchange(HtmlHelpLibrary, nullptr));
        return;
    }
    HtmlHelpViewer = std::make_shared<TSPHelpViewer>();
    HtmlHelpSelector = std::make_shared<TSPHelpSelector>();
    HtmlHelpTester = std::make_shared<TSPHelpTester>();
    HtmlHelpViewer->FManager = platform::AddHelpViewer(HtmlHelpViewer);
    platform::StandardViewerTester = HtmlHelpTester;
    platform::helpSystem().InstallSelector(HtmlHelpSelector);
}

}  // namespace

void startUp()
{
    ViewerName = QStringLiteral("HtmlHelp");
    HtmlHelpLibrary = nullptr;
    try {
        loadEngine();
    } catch (...) {
        // A half-done start-up keeps what it registered; the library stays
        // loaded, since a registered viewer may still reach it.
        HtmlHelpLibrary = nullptr;
    }
    if (!HtmlHelpLibrary) {
        platform::MessageBoxes::current().show(
            nullptr, QStringLiteral("Unable to view HTML help (*.chm). Update windows help system."),
            QStringLiteral("Warning!"), platform::MessageIcon::Warning, platform::MessageButtons::Ok);
    }
}

void shutDown()
{
    if (HtmlHelpLibrary) {
        if (HtmlHelpViewer->FManager)
            HtmlHelpViewer->DetachFromManager();
        // The tester stays in StandardViewerTester, the selector in the help
        // system; the viewer goes with the last reference to it.
        HtmlHelpTester.reset();
        HtmlHelpSelector.reset();
        HtmlHelpViewer.reset();
        HtmlHelpEntry = nullptr;
        platform::freeLibrary(std::exchange(HtmlHelpLibrary, nullptr));
    }
    ViewerName.clear();
}

}  // namespace SPHTMLHelp
