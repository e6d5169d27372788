// Renders the main window of the real program, offscreen, to a PNG file for
// the documentation: wavforge_grab OUT.png [--menu=NAME | --about]
// [FILE-OR-FOLDER...]. The files are added as the command line adds them; the
// list's first row is selected. With --menu the named drop-down or popup menu
// is rendered instead, with --about the about box.

#include "LDUnit.h"
#include "Startup.h"

#include "GuardedApplication.h"
#include "aboutwnd.h"

#include <QApplication>
#include <QMenu>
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
    QString menuName;
    bool aboutBox = false;
    for (int i = 2; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(QStringLiteral("--menu=")))
            menuName = argument.mid(7);
        else if (argument == QStringLiteral("--about"))
            aboutBox = true;
        else
            names << argument;
    }
    window.addNames(names);
    if (auto *files = window.findChild<QTreeWidget *>(QStringLiteral("files")); files && files->topLevelItemCount())
        files->topLevelItem(0)->setSelected(true);
    window.show();
    app.processEvents();
    QWidget *shown = &window;
    if (!menuName.isEmpty()) {
        auto *menu = window.findChild<QMenu *>(menuName);
        if (!menu)
            return 1;
        menu->popup(window.mapToGlobal(QPoint(0, 0)));
        app.processEvents();
        shown = menu;
    }
    Tabout about;
    if (aboutBox) {
        about.show();
        app.processEvents();
        shown = &about;
    }
    return shown->grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
