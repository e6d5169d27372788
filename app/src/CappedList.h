#pragma once

// The lists the window's boxes show (skipped folder entries, failed files):
// a box must fit on the screen however long the list, so only its start is
// shown and long lines are shortened.

#include "MessageBoxes.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace CappedList {

// A heading and its lines: `shown` holds the lines of `whole` as the box
// shows them (names shortened).
struct Section {
    QString heading;
    QStringList shown;
    QStringList whole;
};

// An OK box of the heading and at most ten of the `shown` lines,
// then "and N more" for the rest; with the heading and all of `whole` in its
// details when the shown lines leave something out.
void show(QWidget *parent, const QString &heading, const QStringList &shown, const QStringList &whole,
          const QString &caption, platform::MessageIcon icon);
// One box of several sections, a blank line between them, each capped as above.
void show(QWidget *parent, const QList<Section> &sections, const QString &caption, platform::MessageIcon icon);
// A name longer than 90 characters keeps its first 45 and last 44 with "…"
// between: a file name has no spaces where a box could wrap it. A character
// outside the basic plane is kept whole or left out whole.
QString elideMiddle(const QString &text);

}  // namespace CappedList
