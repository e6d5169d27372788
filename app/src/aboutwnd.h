#pragma once

// Tabout, the about box `about`: created once at start-up, hidden; shown
// without blocking the main window, and hidden again by "Ok".

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

class Tabout : public QWidget {
    Q_OBJECT

public:
    explicit Tabout(QWidget *parent = nullptr);
    ~Tabout() override;

    QLabel *Image1;
    QLabel *Label1, *Label2, *Label3;
    QFrame *Panel1;
    QLabel *Label4, *Label5, *Label6;
    QPushButton *Button1;

public slots:
    void FlatButton1Click();
};
