/*
 * Shows message boxes through one replaceable service, a Qt implementation until another is
 * installed. Callers fetch it with current() and pass text, icon and buttons; QtMessageBoxes maps
 * these to Qt's values, runs the box and maps the pressed button back. install() swaps the service
 * and hands back the former one.
 */
#include "MessageBoxes.h"

#include <QMessageBox>
#include <QString>

#include <utility>

namespace platform {

namespace {

QMessageBox::Icon toQt(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::None: return QMessageBox::NoIcon;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Stop: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    }
    // Reached by a value outside the enumeration. With no default above, the compiler can warn
    // when an enumerator has no case.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQt(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok: return QMessageBox::Ok;
    case MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// A box closed without a button (Escape, the close box) answers with its
// cancelling button; a Yes/No box has none, so it answers No.
MessageResult dismissed(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok: return MessageResult::Ok;
    case MessageButtons::YesNo: return MessageResult::No;
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel: return MessageResult::Cancel;
    }
    return MessageResult::Cancel;
}

class QtMessageBoxes final : public MessageBoxes {
public:
    MessageResult show(QWidget *parent, const QString &text, const QString &caption, MessageIcon icon,
                       MessageButtons buttons) override
    {
        QMessageBox box(toQt(icon), caption, text, toQt(buttons), parent);
        // Messages carry file names and library texts: never rich text.
        box.setTextFormat(Qt::PlainText);
        // exec() blocks until the box closes and returns the value of the button; a result other
        // than these four goes to dismissed().
        switch (box.exec()) {
        case QMessageBox::Ok: return MessageResult::Ok;
        case QMessageBox::Cancel: return MessageResult::Cancel;
        case QMessageBox::Yes: return MessageResult::Yes;
        case QMessageBox::No: return MessageResult::No;
        default: return dismissed(buttons);
        }
    }
};

std::unique_ptr<MessageBoxes> &installed()
{
    // Created on first use, so it is ready whenever the first call comes.
    static std::unique_ptr<MessageBoxes> service = std::make_unique<QtMessageBoxes>();
    return service;
}

}  // namespace

MessageBoxes &MessageBoxes::current()
{
    return *installed();
}

std::unique_ptr<MessageBoxes> MessageBoxes::install(std::unique_ptr<MessageBoxes> service)
{
    // Null brings back the Qt boxes, so that current() has an object to refer to.
    if (!service)
        service = std::make_unique<QtMessageBoxes>();
    // The caller owns the former service from here on; references that current() gave out before
    // live as long as that object does.
    return std::exchange(installed(), std::move(service));
}

}  // namespace platform
