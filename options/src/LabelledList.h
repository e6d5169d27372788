#pragma once

// A drop-down list that assistive technology names by its accessible name
// or its buddy label's text, and whose current item is its value. Qt's own interface
// for lists on this platform names a list by its current item and leaves
// the label to a relation, so a screen reader that reads names only says
// "128" or "Idle" and not what is chosen.

#include <QComboBox>

class LabelledList : public QComboBox {
    Q_OBJECT

public:
    explicit LabelledList(QWidget *parent = nullptr);
};
