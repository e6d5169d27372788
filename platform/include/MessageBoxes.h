#pragma once

// Message boxes go through one replaceable service: the program shows real
// boxes, tests install a recording service so that no test ever blocks on a
// modal box.

#include <memory>

class QString;
class QWidget;

namespace platform {

enum class MessageIcon { None, Information, Warning, Stop, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageResult { Ok, Cancel, Yes, No };

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;

    // Shows a modal box and returns the button the user chose. The text is
    // shown as plain text, the caption is the whole window title.
    virtual MessageResult show(QWidget *parent, const QString &text, const QString &caption, MessageIcon icon,
                               MessageButtons buttons) = 0;
    // The same box with a summary as its text and the whole of it in a
    // details area the user opens; without one, the summary alone shows.
    virtual MessageResult showDetailed(QWidget *parent, const QString &text, const QString &details,
                                       const QString &caption, MessageIcon icon, MessageButtons buttons)
    {
        (void)details;
        return show(parent, text, caption, icon, buttons);
    }

    // The installed service; a QMessageBox one until something else is
    // installed. Use it on the user-interface thread only.
    static MessageBoxes &current();
    // Returns the service it replaces, so that it can be put back. An empty
    // pointer brings back the QMessageBox service.
    static std::unique_ptr<MessageBoxes> install(std::unique_ptr<MessageBoxes> service);
};

}  // namespace platform
