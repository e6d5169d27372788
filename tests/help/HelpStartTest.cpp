// The program started as a user starts it, from another current folder, on
// the scripted encoder library. Built three times: with the recording help
// engine, without any engine, and with an engine that lacks HtmlHelpA
// (WAVFORGE_TEST_ENGINE_PRESENT 1, 0, 0; WAVFORGE_TEST_SUITE names each).

#include "RecordingEngine.h"
#include "SPHTMLHelpState.h"
#include "Startup.h"
#include "TemporaryHive.h"

#include "ComponentTree.h"
#include "MessageBoxes.h"
#include "ProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr bool enginePresent = WAVFORGE_TEST_ENGINE_PRESENT;

struct Box {
    QString text, caption;
    platform::MessageIcon icon;
    platform::MessageButtons buttons;
    qsizetype windowsThen;  // top-level widgets when the box came up

    friend bool operator==(const Box &, const Box &) = default;
    friend void PrintTo(const Box &box, std::ostream *out)
    {
        *out << '"' << box.text.toStdString() << "\" \"" << box.caption.toStdString() << "\" icon " << int(box.icon)
             << " buttons " << int(box.buttons) << ", " << box.windowsThen << " windows then";
    }
};

class CountingBoxes final : public platform::MessageBoxes {
public:
    explicit CountingBoxes(std::vector<Box> &boxes) : boxes_(boxes) {}
    platform::MessageResult show(QWidget *, const QString &text, const QString &caption, platform::MessageIcon icon,
                                 platform::MessageButtons buttons) override
    {
        boxes_.push_back({text, caption, icon, buttons, QApplication::topLevelWidgets().size()});
        return platform::MessageResult::Ok;
    }

private:
    std::vector<Box> &boxes_;
};

// What the running program showed and did.
struct ProgramRun {
    std::vector<Box> boxes;
    bool mainShown = false;
    int viewerNumber = 0;
};

class HelpStartTest : public TemporaryHive {
protected:
    ProgramRun start()
    {
        ProgramRun run;
        auto previous = platform::MessageBoxes::install(std::make_unique<CountingBoxes>(run.boxes));
        QTimer::singleShot(0, qApp, [&run] {
            auto *main = qobject_cast<QWidget *>(platform::ComponentTree::window(QStringLiteral("main")));
            if (!main)
                return QCoreApplication::exit(1);
            run.mainShown = main->isVisible();
            listenToEngine();
            if (SPHTMLHelp::HtmlHelpViewer)
                run.viewerNumber = SPHTMLHelp::HtmlHelpViewer->FViewerNumber;
            QTest::keyClick(main->findChild<QTreeWidget *>(QStringLiteral("files")), Qt::Key_F1);
            main->close();
        });
        const QString startFolder = QDir::currentPath();
        QDir::setCurrent(path(QStringLiteral(".")));
        EXPECT_EQ(runWavforge(*qobject_cast<QApplication *>(qApp), {}), 0);
        QDir::setCurrent(startFolder);
        platform::MessageBoxes::install(std::move(previous));
        return run;
    }
};

// Each build has a suite name of its own.
using WAVFORGE_TEST_SUITE = HelpStartTest;

TEST_F(WAVFORGE_TEST_SUITE, TheViewerStartsBeforeTheFirstWindowAndEndsAfterTheLast)
{
    const ProgramRun run = start();
    EXPECT_TRUE(run.mainShown);
    if (enginePresent) {
        EXPECT_THAT(run.boxes, IsEmpty());
        EXPECT_EQ(run.viewerNumber, 2);
        // F1 in the main window; at the end the help windows closed, then
        // the viewer gone, then the engine freed.
        EXPECT_THAT(engine.calls,
                    ElementsAre(shown(HH_HELP_CONTEXT, platform::programFolder() + "wavforge.chm", 1000), closeAll));
        EXPECT_TRUE(engine.unloaded);
        EXPECT_TRUE(engine.viewerGoneWhenUnloaded);
    } else {
        EXPECT_THAT(run.boxes,
                    ElementsAre(Box{"Unable to view HTML help (*.chm). Update windows help system.", "Warning!",
                                    platform::MessageIcon::Warning, platform::MessageButtons::Ok, 0}));
        EXPECT_EQ(run.viewerNumber, 0) << "F1 reaches the standard viewer alone";
    }
    EXPECT_FALSE(engineLoaded());
    EXPECT_EQ(SPHTMLHelp::HtmlHelpLibrary, nullptr);
}

}  // namespace
