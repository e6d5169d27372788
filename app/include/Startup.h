#pragma once

// The program's start and end.

#include <QByteArrayList>
#include <QString>

class QApplication;

inline const QString applicationTitle = QStringLiteral("Lumiq MP3 Encoder");

// Creates the main window (ending with its error when that fails), adds the
// files and folders named by `arguments`, shows the window and runs the event
// loop until it closes. Returns the exit code.
int runWavforge(QApplication &app, const QByteArrayList &arguments);
