#pragma once

// The application's help system, which Qt does not have: a help manager with
// a list of registered viewers that routes each help request to one of them.
// Viewers are shared objects: one lives while references to it exist, and the
// manager's list holds one while it is registered. Use everything here on the
// user-interface thread only.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace platform {

// A window handle handed to a help engine as its caller; nullptr is none.
using HelpWindow = void *;

// What every help viewer offers.
class ICustomHelpViewer {
public:
    virtual ~ICustomHelpViewer() = default;

    virtual QString QueryName() = 0;
    // How many entries the viewer has for the keyword; above 0 takes part.
    virtual int KeywordMatches(const QString &keyword) = 0;
    // The lines the selector chooses from when several viewers match.
    virtual QStringList KeywordEntries(const QString &keyword) = 0;
    virtual bool HasContents() = 0;
    virtual void OpenContents() = 0;
    virtual void OpenKeyword(const QString &keyword) = 0;
    // The number the manager gave the viewer at registration.
    virtual void TakeViewerNumber(int number) = 0;
    virtual void CloseHelpWindows() = 0;
    // The help system unloads the viewer: it must drop its manager.
    virtual void Detach() = 0;
};

// Viewers that also show pages by topic and by context number. The help
// system finds out whether a viewer has these with a dynamic cast.
class IExtendedHelpViewer : public ICustomHelpViewer {
public:
    virtual bool HasTopic(const QString &topic) = 0;
    virtual void OpenTopic(const QString &topic) = 0;
    virtual bool HasContext(int context, const QString &helpFile) = 0;
    virtual void OpenContext(int context, const QString &helpFile) = 0;
};

// What a registered viewer may ask of the help manager.
class IHelpManager {
public:
    virtual ~IHelpManager() = default;

    // The caller window for a help engine; this manager has none (nullptr).
    virtual HelpWindow OwnerWindow() = 0;
    // The help file named by the most recent request that named one; empty
    // before any.
    virtual QString CurrentHelpFile() = 0;
    // Removes the viewer with that number and drops the manager's reference.
    virtual void ReleaseViewer(int number) = 0;
};

// Chooses one line when several viewers could serve a request; the answer is
// a position in the list given, counted from 0.
class IHelpSelector {
public:
    virtual ~IHelpSelector() = default;

    virtual int ChooseKeyword(const QStringList &entries) = 0;
    // `names` are the viewers' names, sorted without regard to case.
    virtual int ChooseContents(const QStringList &names) = 0;
};

// Asked by the standard viewer whether it may take a request.
class IHelpTester {
public:
    virtual ~IHelpTester() = default;

    virtual bool AcceptsLink(const QString &link, const QString &helpFile) = 0;
    virtual bool AcceptsTopic(const QString &topic, const QString &helpFile) = 0;
    virtual bool AcceptsContext(int context, const QString &helpFile) = 0;
    virtual QStringList LinkEntries(const QString &link) = 0;
    virtual QString HelpFolder() = 0;
    virtual QString FallbackHelpFile() = 0;
};

// The old numbered help commands that RouteHelpCommand understands; the
// values are those of the classic WinHelp commands.
enum HelpCommand : unsigned {
    HelpContext = 1,       // data: the context number
    HelpQuit = 2,          // closes every viewer's help windows
    HelpContents = 3,      // data unused
    HelpContextPopup = 8,  // data: the context number; shown as HelpContext
};

// The requests the program makes.
class IHelpSystem {
public:
    virtual ~IHelpSystem() = default;

    // A request that names a non-empty help file makes it the current one.
    virtual void RequestKeyword(const QString &keyword, const QString &helpFile) = 0;
    virtual void RequestContext(int context, const QString &helpFile) = 0;
    virtual void RequestContents() = 0;
    virtual void RequestTopic(const QString &topic, const QString &helpFile) = 0;
    virtual void InstallSelector(std::shared_ptr<IHelpSelector> selector) = 0;
    // One of the HelpCommand values, as the request it stands for; false for
    // any other command.
    virtual bool RouteHelpCommand(HelpWindow window, const QString &helpFile, unsigned command, std::intptr_t data) = 0;
};

// The application's help system. The standard viewer is registered in it
// first, as number 1.
IHelpSystem &helpSystem();

// Registers a viewer with the application's help system, gives it the next
// number (TakeViewerNumber) and returns the manager it talks to.
std::shared_ptr<IHelpManager> AddHelpViewer(std::shared_ptr<ICustomHelpViewer> viewer);

// Calls Detach on every registered viewer and drops them and the selector;
// the help system then starts over with the standard viewer alone (number 1)
// and no current help file. The program calls it at its end.
void unloadHelpViewers();

// The tester the standard viewer consults. While it is empty, the standard
// viewer accepts every request (and, standing for a help format this
// platform cannot show, shows nothing).
extern std::shared_ptr<IHelpTester> StandardViewerTester;

// The application's help file: the application object's "HelpFile" property.
QString applicationHelpFile();

}  // namespace platform
