#pragma once

// The lists the window's boxes show (skipped folder entries, failed files):
// a box must fit on the screen however long the list, so only its start is
// shown and long lines are shortened.

#include "MessageBoxes.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace CappedList {

inline constexpr qsizetype shownLines = 10;
// Longer names lose their middle: a file name has no spaces to wrap at.
inline constexpr qsizetype lineCharacters = 90;

// The heading and at most `shownLines` lines, then "and N more" for the rest.
QString summary(const QString &heading, const QStringList &lines);
// The heading and every line as it is, for the box's details.
QString whole(const QString &heading, const QStringList &lines);
// An OK box of `summary(heading, shown)`, with `summary(heading, whole)` in
// its details when the shown lines leave something out. `shown` holds the
// lines of `whole` as the box shows them (names shortened).
void show(QWidget *parent, const QString &heading, const QStringList &shown, const QStringList &whole,
          const QString &caption, platform::MessageIcon icon);
// `text` with its middle replaced by "…" when it is longer than `characters`;
// a character outside the basic plane is never split.
QString elideMiddle(const QString &text, qsizetype characters = lineCharacters);

}  // namespace CappedList
