/*
 * Lays out a row of equally wide buttons and fixed gaps by hand, and moves what does not fit into
 * a menu at the right end. arrange does the placing and runs after each addition and on layout,
 * resize and show events. A button's hidden state is the only record of its being in the overflow:
 * arrange sets it, and overflowed and the menu read it.
 */
#include "CaptionedToolBar.h"

#include "CaptionedToolButton.h"
#include "MainLayout.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QMenu>
#include <QToolButton>

#include <algorithm>

namespace {

// The bar is a tool bar to assistive technology and its gaps are separators,
// not the frames they are drawn with.
QAccessibleInterface *toolBarInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String(CaptionedToolBar::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::ToolBar);
    // Limited to frames whose parent is this bar, so other frames in the program keep their usual
    // role.
    if (className == QLatin1String(QFrame::staticMetaObject.className())
        && qobject_cast<CaptionedToolBar *>(object->parent()))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Separator);
    // Null lets Qt go on to its other factories and its own defaults.
    return nullptr;
}

}  // namespace

CaptionedToolBar::CaptionedToolBar(QWidget *parent)
    : QFrame(parent)
    , overflow_(new QToolButton(this))
    , overflowMenu_(new QMenu(overflow_))
{
    // The static makes the installation happen once, however many bars are created.
    static const bool installed = (QAccessible::installFactory(toolBarInterface), true);
    Q_UNUSED(installed);
    setAccessibleName(QStringLiteral("Tool bar"));
    setContentsMargins(MainLayout::toolBarPadding, MainLayout::toolBarPadding, MainLayout::toolBarPadding,
                       MainLayout::toolBarPadding);
    overflow_->setArrowType(Qt::RightArrow);
    // The other buttons are named by their captions; this one has none.
    overflow_->setAccessibleName(QStringLiteral("More buttons"));
    overflow_->setAutoRaise(true);
    overflow_->setFocusPolicy(Qt::NoFocus);
    overflow_->setPopupMode(QToolButton::InstantPopup);
    overflow_->setMenu(overflowMenu_);
    overflow_->hide();
    connect(overflowMenu_, &QMenu::aboutToShow, this, &CaptionedToolBar::fillOverflowMenu);
}

CaptionedToolButton *CaptionedToolBar::addButton(const QString &caption, const QString &hint, const QIcon &image)
{
    auto *button = new CaptionedToolButton(this);
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(image);
    items_ << button;
    arrange();
    return button;
}

QWidget *CaptionedToolBar::addSeparator()
{
    auto *gap = new QFrame(this);
    gap->setFixedWidth(MainLayout::toolSeparatorWidth);
    gap->setAccessibleName(QStringLiteral("Separator"));
    items_ << gap;
    arrange();
    return gap;
}

QList<CaptionedToolButton *> CaptionedToolBar::overflowed() const
{
    // isHidden, not !isVisible: while the window itself is not shown no button is visible, yet
    // those that fit are not hidden.
    QList<CaptionedToolButton *> buttons;
    for (QWidget *item : items_) {
        if (auto *button = qobject_cast<CaptionedToolButton *>(item); button && button->isHidden())
            buttons << button;
    }
    return buttons;
}

bool CaptionedToolBar::event(QEvent *event)
{
    // The base class handles the event first, so arrange works with the frame's updated state.
    const bool handled = QFrame::event(event);
    // A button's caption or font change posts a layout request to its parent.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize || event->type() == QEvent::Show)
        arrange();
    return handled;
}

void CaptionedToolBar::arrange()
{
    const QRect area = contentsRect();
    // The form's width is the minimum; one longer caption widens the whole set of buttons.
    int buttonWidth = MainLayout::toolButton.width();
    for (QWidget *item : items_) {
        if (qobject_cast<CaptionedToolButton *>(item))
            buttonWidth = std::max(buttonWidth, item->sizeHint().width());
    }
    const auto widthOf = [&](QWidget *item) {
        return qobject_cast<CaptionedToolButton *>(item) ? buttonWidth : item->width();
    };
    int total = 0;
    for (QWidget *item : items_)
        total += widthOf(item);
    // Room for the overflow button is taken off only when it is needed. With an area 200 wide, an
    // overflow button of 15 and three buttons of 70, the total 210 is too much, so end is 185: two
    // buttons fit, reaching 140, and the third goes to the menu.
    const bool overflows = total > area.width();
    const int end = area.left() + area.width() - (overflows ? MainLayout::toolBarOverflowWidth : 0);

    int x = area.left();
    bool fits = true;
    for (QWidget *item : items_) {
        // Once one item does not fit, those after it are left out as well, even a narrow gap that
        // would have room, so the order on the bar and in the menu stays that of items_.
        fits = fits && x + widthOf(item) <= end;
        // Those in the overflow keep the bar's width too, ready to come back.
        item->setGeometry(fits ? x : end, area.top(), widthOf(item), area.height());
        if (fits)
            x += widthOf(item);
        item->setVisible(fits);
    }
    overflow_->setGeometry(end, area.top(), MainLayout::toolBarOverflowWidth, area.height());
    overflow_->setVisible(overflows);
}

void CaptionedToolBar::fillOverflowMenu()
{
    // Rebuilt at each opening, so the entries carry the current captions and pictures after a
    // change of language or width.
    overflowMenu_->clear();
    for (CaptionedToolButton *button : overflowed()) {
        // Clicks the hidden button itself, so whatever is connected to it runs just as for a press
        // on the bar.
        QAction *entry = overflowMenu_->addAction(button->icon(), button->text(), button, &QAbstractButton::click);
        entry->setToolTip(button->toolTip());
    }
}
