#pragma once

// A component with one property of each kind the translation tells apart.

#include <QObject>
#include <QString>
#include <QStringList>

class Probe : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Text MEMBER Text)
    Q_PROPERTY(int Number MEMBER Number)
    Q_PROPERTY(QStringList Items MEMBER Items)
    Q_PROPERTY(bool Flag MEMBER Flag)

public:
    using QObject::QObject;

    QString Text = QStringLiteral("old");
    int Number = 5;
    QStringList Items{QStringLiteral("old")};
    bool Flag = false;
};
