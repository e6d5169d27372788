// The window program: converts a list of WAV files to MP3.

#include "Startup.h"

#include "GuardedApplication.h"
#include "HeapReuse.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // A LAME encoder a file: the next file takes the memory of the last.
    keepFreedHeapForReuse();
    platform::GuardedApplication<QApplication> app(argc, argv);
    // Files and folders to add; the program reads no other argument.
    QByteArrayList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    return runWavforge(app, arguments);
}
