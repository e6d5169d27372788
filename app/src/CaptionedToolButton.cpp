/*
 * Draws a tool button as an image with its caption beneath, and works out the size it needs.
 * sizeHint measures the caption for the tool bar, while paintEvent places both parts through
 * imageRect and captionRect, the second of which is derived from the first.
 */
#include "CaptionedToolButton.h"

#include "MainLayout.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

#include <algorithm>

namespace {

constexpr int captionGap = 2;
constexpr int sideMargin = 1;

}  // namespace

CaptionedToolButton::CaptionedToolButton(QWidget *parent) : QToolButton(parent)
{
    // Not a fixed size, and kept when hidden: a caption changed on a button
    // in the overflow still makes the bar arrange again.
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    resize(MainLayout::toolButton);
    setIconSize(MainLayout::toolImage);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
}

QSize CaptionedToolButton::sizeHint() const
{
    // The side margins are added here because captionRect takes them off again: a caption 70
    // pixels wide asks for 72.
    const int caption = fontMetrics().horizontalAdvance(text()) + 2 * sideMargin;
    return {std::max(MainLayout::toolButton.width(), caption), MainLayout::toolButton.height()};
}

QRect CaptionedToolButton::imageRect() const
{
    const int content = iconSize().height() + captionGap + fontMetrics().height();
    // Centres image, gap and caption as one block: with a height of 40, a 20 pixel image and a 14
    // pixel font, content is 36 and top is 2. A button too low for the block starts at 0, not
    // above its edge.
    const int top = qMax(0, (height() - content) / 2);
    return QRect((width() - iconSize().width()) / 2, top, iconSize().width(), iconSize().height());
}

QRect CaptionedToolButton::captionRect() const
{
    // QRect::bottom is the last row inside the image, hence the 1 added before the gap.
    return QRect(sideMargin, imageRect().bottom() + 1 + captionGap, width() - 2 * sideMargin, fontMetrics().height());
}

void CaptionedToolButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Flat: the panel shows only under the pointer or while pressed.
    if (option.state & (QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On))
        painter.drawPrimitive(QStyle::PE_PanelButtonTool, option);
    // Disabled is tested first, so a disabled button keeps its dimmed image under the pointer.
    const QIcon::Mode mode = !isEnabled()                               ? QIcon::Disabled
                             : (option.state & QStyle::State_MouseOver) ? QIcon::Active
                                                                        : QIcon::Normal;
    icon().paint(&painter, imageRect(), Qt::AlignCenter, mode);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(captionRect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text());
}
