/*
 * Replaces modal message boxes in tests by a service that notes what was asked and returns an
 * answer without waiting. Both show calls end in showDetailed, which stores the box and then takes
 * a queued answer or falls back to the first button. The installer puts such a service in place
 * for a scope and keeps the previous one to restore.
 */
#include "RecordingMessageBoxes.h"

#include <ostream>

using platform::MessageButtons;
using platform::MessageIcon;
using platform::MessageResult;

namespace {

const char *nameOf(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::None: return "None";
    case MessageIcon::Information: return "Information";
    case MessageIcon::Warning: return "Warning";
    case MessageIcon::Stop: return "Stop";
    case MessageIcon::Question: return "Question";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}

const char *nameOf(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok: return "Ok";
    case MessageButtons::OkCancel: return "OkCancel";
    case MessageButtons::YesNo: return "YesNo";
    case MessageButtons::YesNoCancel: return "YesNoCancel";
    }
    return "?";
}

MessageResult firstButton(MessageButtons buttons)
{
    return buttons == MessageButtons::Ok || buttons == MessageButtons::OkCancel ? MessageResult::Ok
                                                                                : MessageResult::Yes;
}

}  // namespace

// GoogleTest finds this by argument-dependent lookup and prints it when a comparison fails. A
// parent destroyed since then reads as null through QPointer and prints "none".
void PrintTo(const RecordedMessageBox &box, std::ostream *out)
{
    *out << "{text \"" << box.text.toStdString() << "\", caption \"" << box.caption.toStdString() << "\", icon "
         << nameOf(box.icon) << ", buttons " << nameOf(box.buttons) << ", parent "
         << (box.parent ? box.parent->objectName().toStdString() : std::string("none")) << "}";
}

MessageResult RecordingMessageBoxes::show(QWidget *parent, const QString &text, const QString &caption,
                                          MessageIcon icon, MessageButtons buttons)
{
    return showDetailed(parent, text, QString(), caption, icon, buttons);
}

MessageResult RecordingMessageBoxes::showDetailed(QWidget *parent, const QString &text, const QString &details,
                                                  const QString &caption, MessageIcon icon, MessageButtons buttons)
{
    // Both lists grow together, so the same index means the same box in each.
    boxes_.push_back({text, caption, icon, buttons, parent});
    details_.push_back(details);
    if (answers_.empty())
        return firstButton(buttons);
    // An answer is used up by one box and is not checked against the buttons that box offers.
    const MessageResult answer = answers_.front();
    answers_.pop_front();
    return answer;
}

InstalledRecordingMessageBoxes::InstalledRecordingMessageBoxes()
{
    auto recorder = std::make_unique<RecordingMessageBoxes>();
    // Taken before the move, which hands ownership to the installed service.
    recorder_ = recorder.get();
    previous_ = platform::MessageBoxes::install(std::move(recorder));
}

InstalledRecordingMessageBoxes::~InstalledRecordingMessageBoxes()
{
    // Nested instances must end in reverse order, as each puts back what it found.
    platform::MessageBoxes::install(std::move(previous_));
}
