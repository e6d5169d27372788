// Renders the options dialog of the real program, offscreen, to a PNG file
// for the documentation: wavforge_grab_options OUT.png. Run it with
// QT_SCALE_FACTOR=2 to see the dialog at twice the size.

#include "LDUnit.h"
#include "sett.h"

#include "GuardedApplication.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    platform::GuardedApplication<QApplication> app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    Tmain window;
    Tsettings settings(window.gogo());
    settings.show();
    app.processEvents();
    return settings.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
