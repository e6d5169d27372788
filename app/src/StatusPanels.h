#pragma once

// The two-panel status bar: panel 0 names the file and the batch's state,
// panel 1 the percentage.

#include <QFrame>

class QLabel;

class StatusPanels : public QFrame {
    Q_OBJECT

public:
    explicit StatusPanels(QWidget *parent = nullptr);

    void setText(int panel, const QString &text);
    QString text(int panel) const;

private:
    QLabel *panels_[2];
};
