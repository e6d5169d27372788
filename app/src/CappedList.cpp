/*
 * Builds the text of a message box twice, once capped and once in full, and offers the full one as
 * details only when the two differ. Callers shorten long names with elideMiddle before passing
 * them in as shown lines.
 */
#include "CappedList.h"

#include <algorithm>

namespace CappedList {

namespace {

constexpr qsizetype shownLines = 10;
constexpr qsizetype longestName = 90;

QString summary(const QString &heading, const QStringList &lines)
{
    QString text = heading;
    // first() must not be asked for more lines than there are. Twelve lines give ten and "and 2
    // more".
    for (const QString &line : lines.first(std::min(shownLines, lines.size())))
        text += u'\n' + line;
    if (lines.size() > shownLines)
        text += QStringLiteral("\nand %1 more").arg(lines.size() - shownLines);
    return text;
}

QString wholeList(const QString &heading, const QStringList &lines)
{
    // Must format as summary does, since show compares the two results to see whether anything was
    // left out.
    return lines.isEmpty() ? heading : heading + u'\n' + lines.join(u'\n');
}

}  // namespace

void show(QWidget *parent, const QString &heading, const QStringList &shown, const QStringList &whole,
          const QString &caption, platform::MessageIcon icon)
{
    show(parent, {{heading, shown, whole}}, caption, icon);
}

void show(QWidget *parent, const QList<Section> &sections, const QString &caption, platform::MessageIcon icon)
{
    QStringList texts;
    QStringList wholes;
    for (const Section &section : sections) {
        texts << summary(section.heading, section.shown);
        wholes << wholeList(section.heading, section.whole);
    }
    const QString text = texts.join(QStringLiteral("\n\n"));
    const QString details = wholes.join(QStringLiteral("\n\n"));
    auto &boxes = platform::MessageBoxes::current();
    if (details == text)
        boxes.show(parent, text, caption, icon, platform::MessageButtons::Ok);
    else
        boxes.showDetailed(parent, text, details, caption, icon, platform::MessageButtons::Ok);
}

QString elideMiddle(const QString &text)
{
    if (text.size() <= longestName)
        return text;
    // One place goes to the ellipsis. For 100 characters, kept is 89, head 45 and tail 56, giving
    // 45 + 1 + 44 = 90.
    const qsizetype kept = longestName - 1;
    qsizetype head = kept - kept / 2;
    qsizetype tail = text.size() - kept / 2;
    // A low surrogate here means the cut splits a pair, so its first half is dropped too.
    if (text[head].isLowSurrogate())
        --head;
    if (text[tail].isLowSurrogate())
        ++tail;
    return text.left(head) + QChar(0x2026) + text.mid(tail);
}

}  // namespace CappedList
