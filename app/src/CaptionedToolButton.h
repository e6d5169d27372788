#pragma once

// A flat tool-bar button of the form's fixed size with its caption under its
// image. The caption is drawn across the whole width; a desktop font wider
// than the one the form was laid out for is narrowed until it fits, so no
// caption is ever cut.

#include <QToolButton>

class CaptionedToolButton : public QToolButton {
    Q_OBJECT

public:
    explicit CaptionedToolButton(QWidget *parent = nullptr);

    // The font the caption is drawn in: the button's own, narrowed when the
    // caption would be wider than the button less a pixel on each side.
    QFont captionFont() const;
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect imageRect() const;
};
