/*
 * Keeps a position within a range, paints it as a filled share of the widget and reports it to
 * assistive technology. Each setter stores its value and asks for a repaint; paintEvent later
 * turns the position into pixels through filledWidth. The accessible class holds no value of its
 * own but reads the bar, and is created by a factory that the first bar's constructor registers.
 */
#include "FlatProgressBar.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// What assistive technology sees: a progress bar with its value, read-only.
class AccessibleFlatProgressBar : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleFlatProgressBar(FlatProgressBar *bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast to the interface comes before the conversion to void *, because the two base
        // classes lie at different addresses within the object.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return bar()->position(); }
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return bar()->maximum(); }
    QVariant minimumValue() const override { return bar()->minimum(); }
    QVariant minimumStepSize() const override { return 0; }

private:
    FlatProgressBar *bar() const { return static_cast<FlatProgressBar *>(object()); }
};

QAccessibleInterface *accessibleFlatProgressBar(const QString &className, QObject *object)
{
    // Returning null for other classes leaves them to Qt's remaining factories, and the exact
    // match makes the static_cast valid.
    if (className == QLatin1String(FlatProgressBar::staticMetaObject.className()) && object->isWidgetType())
        return new AccessibleFlatProgressBar(static_cast<FlatProgressBar *>(object));
    return nullptr;
}

}  // namespace

FlatProgressBar::FlatProgressBar(QWidget *parent) : QWidget(parent)
{
    // A static local is initialised once, so the factory is registered once however many bars are
    // made.
    [[maybe_unused]] static const bool accessible = (QAccessible::installFactory(accessibleFlatProgressBar), true);
    // Qt no longer clears the background first, so paintEvent must cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FlatProgressBar::setRange(int min, int max)
{
    if (max < min) {
        std::swap(min, max);
    }
    min_ = min;
    max_ = max;
    // Clamping reads min_ and max_, so both must be stored by now.
    setPosition(position_);
    // Needed even if the position stays: 50 fills half of 0 to 100 but a quarter of 0 to 200.
    update();
}

void FlatProgressBar::setPosition(int position)
{
    position = std::clamp(position, min_, max_);
    if (position == position_) {
        return;
    }
    position_ = position;
    update();
    // The event follows the assignment, so a listener that asks for the value gets the new one.
    QAccessibleValueChangeEvent changed(this, position_);
    QAccessible::updateAccessibility(&changed);
}

void FlatProgressBar::setBorderColor(const QColor &color)
{
    borderColor_ = color;
    update();
}

void FlatProgressBar::setBarColor(const QColor &color)
{
    barColor_ = color;
    update();
}

int FlatProgressBar::filledWidth(int innerWidth) const
{
    // 64 bits: a range near the int limits must neither overflow nor wrap.
    const std::int64_t span = std::int64_t{max_} - min_;
    if (span <= 0 || innerWidth <= 0) {
        return 0;
    }
    const std::int64_t done = std::int64_t{position_} - min_;
    // Adding half the span rounds to the nearest pixel: position 2 of 0 to 3 over 10 pixels gives
    // (20 + 1) / 3 = 7.
    return static_cast<int>((done * innerWidth + span / 2) / span);
}

QSize FlatProgressBar::sizeHint() const
{
    return {150, 16};
}

void FlatProgressBar::paintEvent(QPaintEvent *)
{
    // Filled rectangles rather than a pen, so the border stays one pixel wide
    // and exact at any scale factor.
    QPainter painter(this);
    painter.fillRect(rect(), borderColor_);
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    // A widget at most 2 pixels wide or high has no interior and stays all border.
    if (!inner.isValid()) {
        return;
    }
    painter.fillRect(inner, palette().base());
    painter.fillRect(QRect(inner.topLeft(), QSize(filledWidth(inner.width()), inner.height())), barColor_);
}
