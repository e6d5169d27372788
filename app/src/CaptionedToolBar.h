#pragma once

// The tool bar `ToolBar2`: a flat bar of captioned buttons and separators. As
// a tool bar that shows captions does, it makes every button as wide as the
// widest caption, so no caption is cut whatever the language. The bar keeps
// its width; buttons that no longer fit leave it for the overflow button at
// its right end, whose menu offers them with their pictures and captions.

#include <QFrame>
#include <QList>

class CaptionedToolButton;
class QMenu;
class QToolButton;

class CaptionedToolBar : public QFrame {
    Q_OBJECT

public:
    explicit CaptionedToolBar(QWidget *parent = nullptr);

    // Appends a button; the caller names it.
    CaptionedToolButton *addButton(const QString &caption, const QString &hint, const QIcon &image);
    // Appends a gap of the form's separator width.
    QWidget *addSeparator();

    // The buttons that did not fit at the last arrangement, in order.
    QList<CaptionedToolButton *> overflowed() const;
    QToolButton *overflowButton() const { return overflow_; }

protected:
    // A caption or font changed, the bar was shown or resized: arrange again.
    bool event(QEvent *event) override;

private:
    void arrange();
    void fillOverflowMenu();

    QList<QWidget *> items_;
    QToolButton *overflow_;
    QMenu *overflowMenu_;
};
