#pragma once

#include <QStringList>

class QWidget;

// The open dialog `OpenDialog1`: WAV files, several at once, resizable.
// Empty when the user cancels.
QStringList chooseWavFiles(QWidget *parent);
