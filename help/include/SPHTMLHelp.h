#pragma once

// The HTML help viewer: shows the compiled help file through the help engine
// (libhhctrl.so, loaded at run time) for the application's help system. The
// program calls SPHTMLHelp::startUp() before it creates its first window and
// SPHTMLHelp::shutDown() after its windows are gone.

#include "HelpSystem.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

// The viewer registered with the help system; it serves contents, keyword,
// topic and context requests from the engine.
class TSPHelpViewer final : public platform::IExtendedHelpViewer {
public:
    QString QueryName() override;
    int KeywordMatches(const QString &keyword) override;
    QStringList KeywordEntries(const QString &keyword) override;
    bool HasContents() override;
    void OpenContents() override;
    void OpenKeyword(const QString &keyword) override;
    void TakeViewerNumber(int number) override;
    void CloseHelpWindows() override;
    // Closes the help windows, drops the manager without asking it to forget
    // the viewer, and empties StandardViewerTester.
    void Detach() override;
    bool HasTopic(const QString &topic) override;
    void OpenTopic(const QString &topic) override;
    bool HasContext(int context, const QString &helpFile) override;
    void OpenContext(int context, const QString &helpFile) override;

    // The file a request shows: the name given, else the manager's current
    // help file, else the application's; empty when no such file exists (a
    // relative name counts from the current folder).
    QString ResolveHelpFile(const QString &name);
    // Closes the help windows and leaves the manager, which drops its
    // reference to the viewer.
    void DetachFromManager();

    std::int32_t FViewerNumber = 0;
    std::shared_ptr<platform::IHelpManager> FManager;

private:
    void show(unsigned command, const QString &helpFile, const QString &fileText, std::uintptr_t data);
};

// Makes the HTML help viewer the one chosen among several.
class TSPHelpSelector final : public platform::IHelpSelector {
public:
    int ChooseKeyword(const QStringList &entries) override;
    int ChooseContents(const QStringList &names) override;
};

// Put into StandardViewerTester: the standard viewer declines every request
// that carries a keyword, a topic or a context number.
class TSPHelpTester final : public platform::IHelpTester {
public:
    bool AcceptsLink(const QString &link, const QString &helpFile) override;
    bool AcceptsTopic(const QString &topic, const QString &helpFile) override;
    bool AcceptsContext(int context, const QString &helpFile) override;
    QStringList LinkEntries(const QString &link) override;
    QString HelpFolder() override;
    QString FallbackHelpFile() override;
};

namespace SPHTMLHelp {

// Loads the engine and registers the viewer; without the engine (or without
// its HtmlHelpA) shows the warning box once and the program runs on without
// HTML help.
void startUp();
// Closes the help windows, unregisters the viewer and frees the engine.
void shutDown();

}  // namespace SPHTMLHelp
