/*
 * A menu with a gradient bar down its left side that carries a caption, and with separators that
 * fade out at both ends. setSideBar stores the look, widens the left contents margin so that the
 * items clear the bar, and derives the minimum height from the caption. On a paint event QMenu
 * draws first, then the separators are painted over its output, and the bar comes last, from the
 * stored values.
 */
#include "SideBarMenu.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionMenuItem>

namespace {
// Room between the caption and either end of the bar.
constexpr int captionMargin = 6;
}  // namespace

SideBarMenu::SideBarMenu(QWidget *parent) : QMenu(parent)
{}

SideBarMenu::SideBarMenu(const QString &title, QWidget *parent) : QMenu(title, parent)
{}

void SideBarMenu::setSideBar(const QString &caption, const QFont &font, QColor textColor, QColor barFrom, QColor barTo,
                             int width, int spacing)
{
    caption_ = caption;
    captionFont_ = font;
    textColor_ = textColor;
    barFrom_ = barFrom;
    barTo_ = barTo;
    barWidth_ = qMax(0, width);
    spacing_ = qMax(0, spacing);
    // The menu lays its items out inside the contents margins.
    QMargins margins = contentsMargins();
    // Only the left margin is replaced, not added to, so repeated calls do not push the items
    // further right.
    margins.setLeft(barWidth_ + spacing_);
    setContentsMargins(margins);
    // A short menu grows to show the whole caption, rather than clip it.
    const int captionLength = QFontMetrics(captionFont_).horizontalAdvance(caption_) + 2 * captionMargin;
    // A caption 100 pixels long with a frame of 1 gives 100 + 12 + 2 = 114. Without a caption or a
    // bar, 0 lifts the minimum an earlier call set.
    setMinimumHeight(caption_.isEmpty() || barWidth_ == 0 ? 0 : captionLength + 2 * frameWidth());
    update();
}

int SideBarMenu::frameWidth() const
{
    return style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, this);
}

QRect SideBarMenu::sideBarRect() const
{
    const int frame = frameWidth();
    return {frame, frame, barWidth_, height() - 2 * frame};
}

void SideBarMenu::paintEvent(QPaintEvent *event)
{
    QMenu::paintEvent(event);
    QPainter painter(this);
    painter.setClipRegion(event->region());
    paintSeparators(painter);
    if (barWidth_ > 0) {
        paintSideBar(painter);
    }
}

void SideBarMenu::paintSideBar(QPainter &painter) const
{
    const QRect bar = sideBarRect();
    QLinearGradient gradient(bar.topLeft(), bar.bottomLeft());
    gradient.setColorAt(0, barFrom_);
    gradient.setColorAt(1, barTo_);
    painter.fillRect(bar, gradient);

    // Turned a quarter to the left, the caption reads upwards from the bottom.
    painter.save();
    painter.setClipRect(bar, Qt::IntersectClip);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(captionFont_);
    painter.setPen(textColor_);
    // The origin moves to the bar's bottom left corner. After the turn x runs up the bar and y
    // runs to the right, so the text rectangle takes its width from the bar's height.
    painter.translate(bar.left(), bar.top() + bar.height());
    painter.rotate(-90);
    painter.drawText(QRect(captionMargin, 0, bar.height() - 2 * captionMargin, bar.width()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption_);
    painter.restore();
}

void SideBarMenu::paintSeparators(QPainter &painter)
{
    QStyleOptionMenuItem panel;
    panel.initFrom(this);
    panel.state = QStyle::State_None;
    panel.checkType = QStyleOptionMenuItem::NotCheckable;
    panel.maxIconWidth = 0;
    panel.reservedShortcutWidth = 0;

    QColor line = palette().color(QPalette::WindowText);
    line.setAlpha(96);
    QColor clear = line;
    // The same colour at zero alpha, so the ends fade out without a change of hue.
    clear.setAlpha(0);

    for (QAction *action : actions()) {
        const QRect area = actionGeometry(action);
        if (!action->isSeparator() || !action->isVisible() || area.isEmpty()) {
            continue;
        }
        // The style's own separator goes: the panel is painted again under it.
        painter.save();
        painter.setClipRect(area, Qt::IntersectClip);
        style()->drawPrimitive(QStyle::PE_PanelMenu, &panel, &painter, this);
        painter.restore();

        // An area with left 30 and width 100 gives a stroke from 32 to 127, two pixels short at
        // either end.
        const QRect stroke(area.left() + 2, area.center().y(), area.width() - 4, 1);
        QLinearGradient fade(stroke.left(), 0, stroke.right(), 0);
        fade.setColorAt(0, clear);
        fade.setColorAt(0.25, line);
        fade.setColorAt(0.75, line);
        fade.setColorAt(1, clear);
        painter.fillRect(stroke, fade);
    }
}
