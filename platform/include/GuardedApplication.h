#pragma once

// An application object through which no exception crosses the event loop:
// what a handler throws is handed to the error report and the loop goes on.
// Base is QCoreApplication for programs without a window, QApplication for
// the window program.

#include "ErrorReport.h"

class QEvent;
class QObject;

namespace platform {

template <class Base>
class GuardedApplication : public Base {
public:
    using Base::Base;

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return Base::notify(receiver, event);
        } catch (...) {
            ErrorReport::showCurrentException();
            return false;
        }
    }
};

}  // namespace platform
