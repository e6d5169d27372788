/*
 * Builds a file dialog on the stack, runs it modally with exec and hands back its selection, so no
 * dialog outlives the call.
 */
#include "OpenDialog.h"

#include <QFileDialog>

QStringList chooseWavFiles(QWidget *parent)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setNameFilter(QStringLiteral("WAV Files (*.wav)"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setSizeGripEnabled(true);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}
