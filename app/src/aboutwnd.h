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

    QLabel *picture;
    QLabel *productLabel, *descriptionLabel, *buildLabel;
    QFrame *makerPanel;
    QLabel *copyrightLabel, *homePageLabel, *mailLabel;
    QPushButton *okButton;

public slots:
    void FlatButton1Click();
};
