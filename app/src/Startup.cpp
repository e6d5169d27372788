#include "Startup.h"

#include "LDUnit.h"
#include "MainForm.h"
#include "MainLayout.h"
#include "TerminationSignals.h"
#include "WavSources.h"
#include "aboutwnd.h"

#include "ContextHelp.h"
#include "ErrorReport.h"
#include "ErrorReportBox.h"
#include "HelpSystem.h"
#include "ProgramFolder.h"

#include <FlatToolTips.h>
#include <SPHTMLHelp.h>
#include <language.h>
#include <sett.h>

#include <QApplication>

#include <memory>

namespace {

// The HTML help viewer starts before the first window, so its warning comes
// first, and ends after the last window is gone: it closes the engine's help
// window, leaves the help system and frees the engine, whose window code must
// not outlive the library.
class HelpModule {
public:
    HelpModule() { SPHTMLHelp::startUp(); }
    ~HelpModule()
    {
        SPHTMLHelp::shutDown();
        platform::unloadHelpViewers();
    }
    HelpModule(const HelpModule &) = delete;
    HelpModule &operator=(const HelpModule &) = delete;
};

}  // namespace

int runWavforge(QApplication &app, const QByteArrayList &arguments)
{
    const HelpModule help;
    platform::installContextHelp(app);
    // The title is the application's; window titles stay exactly their
    // captions, so no display name is set.
    app.setProperty("HelpFile", QStringLiteral("wavforge.chm"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.wavforge.Wavforge"));
    platform::installErrorReportBox(applicationTitle);
    FlatToolTips::install(app, pixelFont(MainLayout::windowFontPixels));

    // Made before the main window and so gone after it: a second signal while
    // the encoder ends its work does not end the program before its time.
    platform::TerminationSignals termination;
    std::unique_ptr<Tmain> main;
    // Heard from here on, also while a start-up box waits: a logout must not
    // hang on it. The first signal closes the shown window as its close box
    // does; before that it ends every event loop, so the box under way goes
    // and later ones return at once, and the window closes unshown. Later
    // signals change nothing.
    bool stopping = false;
    QObject::connect(
        &termination, &platform::TerminationSignals::received, &app,
        [&] {
            if (main && main->isVisible()) {
                main->close();
                return;
            }
            stopping = true;
            QCoreApplication::exit();
        },
        Qt::SingleShotConnection);
    termination.listen();
    if (!platform::runReported([&] { main = std::make_unique<Tmain>(); }))
        return 1;
    // The dialogs come right after the main window; they go before it.
    Tsettings settings(main->gogo());
    main->setSettingsWindow(&settings);
    Tabout about;
    // Lists the language files and applies the stored language, so the main
    // window shows its translated captions from its first showing.
    Tlangdlg langdlg(main->Language1(), config.path, config.language, platform::programFolder());
    platform::runReported([&] { main->addNames(WavSources::fromArguments(arguments)); });
    // Closing the main window ends the program, whatever else is open.
    QObject::connect(main.get(), &Tmain::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    if (stopping) {
        main->close();
        return 0;
    }
    main->showCentred();
    return app.exec();
}
