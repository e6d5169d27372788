#pragma once

// The component's three settings objects. Their fields are read and written
// directly, without checks; the component copies a whole object only through
// its property setters, which check the ranges first.

#include <QObject>

class TExtFilter : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Low MEMBER Low)
    Q_PROPERTY(int High MEMBER High)
    Q_PROPERTY(bool Enabled MEMBER Enabled)

public:
    using QObject::QObject;
    void Assign(const TExtFilter &source);

    int Low = 0;
    int High = 0;
    bool Enabled = false;
};

class TVBRBitrate : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Enabled MEMBER Enabled)
    Q_PROPERTY(int Low MEMBER Low)
    Q_PROPERTY(int High MEMBER High)

public:
    using QObject::QObject;
    void Assign(const TVBRBitrate &source);

    bool Enabled = false;
    int Low = 0;
    int High = 0;
};

class TMSSetting : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Enabled MEMBER Enabled)
    Q_PROPERTY(int Threshold MEMBER Threshold)
    Q_PROPERTY(int Power MEMBER Power)

public:
    using QObject::QObject;
    void Assign(const TMSSetting &source);

    bool Enabled = false;
    int Threshold = 0;
    int Power = 0;
};
