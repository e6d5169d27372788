#include "CaptionedToolButton.h"

#include "MainLayout.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace {

constexpr int captionGap = 2;
constexpr int sideMargin = 1;

}  // namespace

CaptionedToolButton::CaptionedToolButton(QWidget *parent) : QToolButton(parent)
{
    setFixedSize(MainLayout::toolButton);
    setIconSize(MainLayout::toolImage);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
}

QFont CaptionedToolButton::captionFont() const
{
    QFont narrowed = font();
    const int available = width() - 2 * sideMargin;
    for (int stretch = 100; stretch > 50; --stretch) {
        narrowed.setStretch(stretch);
        if (QFontMetrics(narrowed).horizontalAdvance(text()) <= available)
            break;
    }
    return narrowed;
}

QRect CaptionedToolButton::imageRect() const
{
    const int content = iconSize().height() + captionGap + fontMetrics().height();
    const int top = qMax(0, (height() - content) / 2);
    return QRect((width() - iconSize().width()) / 2, top, iconSize().width(), iconSize().height());
}

QRect CaptionedToolButton::captionRect() const
{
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
    const QIcon::Mode mode = !isEnabled()                               ? QIcon::Disabled
                             : (option.state & QStyle::State_MouseOver) ? QIcon::Active
                                                                        : QIcon::Normal;
    icon().paint(&painter, imageRect(), Qt::AlignCenter, mode);
    painter.setFont(captionFont());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(captionRect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text());
}
