#pragma once

// A flat tool-bar button with its caption under its image, in the bar's font.
// It asks for the form's button size, or more when its caption needs it; the
// tool bar gives every button the widest one's width.

#include <QToolButton>

class CaptionedToolButton : public QToolButton {
    Q_OBJECT

public:
    explicit CaptionedToolButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect imageRect() const;
};
