// Renders the main window of the real program, offscreen, to a PNG file for
// the documentation: wavforge_grab OUT.png [FILE-OR-FOLDER...]. The files are
// added as the command line adds them; the list's first row is selected.

#include "LDUnit.h"
#include "Startup.h"

#include "GuardedApplication.h"

#include <QApplication>
#include <QTreeWidget>

#include <cstdio>

int main(int argc, char **argv)
{
    platform::GuardedApplication<QApplication> app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png [FILE-OR-FOLDER...]\n", argv[0]);
        return 2;
    }
    Tmain window;
    QStringList names;
    for (int i = 2; i < argc; ++i)
        names << QString::fromLocal8Bit(argv[i]);
    window.addNames(names);
    if (auto *files = window.findChild<QTreeWidget *>(QStringLiteral("files")); files && files->topLevelItemCount())
        files->topLevelItem(0)->setSelected(true);
    window.show();
    app.processEvents();
    return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
