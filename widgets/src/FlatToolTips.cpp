/*
 * Sets the colours and font of tool tips through QToolTip, and their border by wrapping the
 * application's current style once.
 */
#include "FlatToolTips.h"

#include "FlatToolTipStyle.h"

#include <QApplication>
#include <QPalette>
#include <QToolTip>

namespace {
const QColor tipBorder(118, 137, 166);
const QColor tipFill(246, 249, 253);
const QColor tipText(33, 37, 41);
}  // namespace

void FlatToolTips::install(QApplication &app, const QFont &font)
{
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, tipFill);
    palette.setColor(QPalette::ToolTipText, tipText);
    QToolTip::setPalette(palette);
    QToolTip::setFont(font);
    // A second install keeps the one wrapper it already has.
    if (qobject_cast<FlatToolTipStyle *>(app.style()) == nullptr) {
        // The application takes ownership of the wrapper, so nothing here deletes it.
        app.setStyle(new FlatToolTipStyle(app.style(), tipBorder));
    }
}
