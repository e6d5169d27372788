#pragma once

#include <QColor>
#include <QFont>
#include <QMenu>
#include <QString>

// A menu with a vertical side bar along its left edge: a gradient bar with a
// caption that reads from bottom to top, and flat separators that fade out
// towards both ends. The items start right of the bar and its spacing.
class SideBarMenu : public QMenu {
    Q_OBJECT

public:
    explicit SideBarMenu(QWidget *parent = nullptr);
    explicit SideBarMenu(const QString &title, QWidget *parent = nullptr);

    // The bar runs from barFrom at the top to barTo at the bottom; width is
    // the bar's width and spacing the gap between bar and items, in pixels.
    // The menu is made at least as tall as the caption needs.
    void setSideBar(const QString &caption, const QFont &font, QColor textColor, QColor barFrom, QColor barTo,
                    int width, int spacing);

    // The rectangle the bar is painted into, in widget coordinates.
    QRect sideBarRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintSideBar(QPainter &painter) const;
    void paintSeparators(QPainter &painter);
    int frameWidth() const;

    QString caption_;
    QFont captionFont_;
    QColor textColor_{Qt::white};
    QColor barFrom_;
    QColor barTo_;
    int barWidth_ = 0;
    int spacing_ = 0;
};
