// Renders the output dialog of the real program, offscreen, to a PNG file for
// the documentation: wavforge_grab_output OUT.png [LANGUAGE [WAV...]], the
// language as its file in the program folder is named ("German"), the WAV
// files put in the list for the example. Run it with QT_SCALE_FACTOR=2 to see
// the dialog at twice the size.

#include "LDUnit.h"
#include "OutputDialog.h"

#include "GuardedApplication.h"
#include "Lang.h"
#include "ProgramFolder.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    platform::GuardedApplication<QApplication> app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png [LANGUAGE [WAV...]]\n", argv[0]);
        return 2;
    }
    Tmain window;
    if (argc > 2) {
        window.Language1().SetLanguageFile(platform::programFolder() + QString::fromLocal8Bit(argv[2])
                                           + QStringLiteral(".lng"));
        window.Language1().Translate();
    }
    QStringList files;
    for (int i = 3; i < argc; ++i)
        files << QString::fromLocal8Bit(argv[i]);
    window.addNames(files);
    OutputDialog &dialog = window.outputDialog();
    dialog.show();
    app.processEvents();
    return dialog.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
