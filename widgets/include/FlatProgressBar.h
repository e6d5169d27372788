#pragma once

#include <QColor>
#include <QWidget>

// A flat progress bar: a 1-pixel border, a plain fill for the done part from
// the left, no text and no animation.
class FlatProgressBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int position READ position WRITE setPosition)
    Q_PROPERTY(int minimum READ minimum)
    Q_PROPERTY(int maximum READ maximum)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(QColor barColor READ barColor WRITE setBarColor)

public:
    explicit FlatProgressBar(QWidget *parent = nullptr);

    // A range given upside down is taken the right way round. The position is
    // clamped into the new range.
    void setRange(int min, int max);
    int minimum() const { return min_; }
    int maximum() const { return max_; }

    // Clamped into the range.
    void setPosition(int position);
    int position() const { return position_; }

    void setBorderColor(const QColor &color);
    QColor borderColor() const { return borderColor_; }
    void setBarColor(const QColor &color);
    QColor barColor() const { return barColor_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int filledWidth(int innerWidth) const;

    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    QColor borderColor_{192, 192, 192};
    QColor barColor_{59, 125, 216};
};
