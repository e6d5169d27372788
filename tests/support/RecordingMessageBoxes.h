#pragma once

// A message box service for tests: it records every box and answers at once,
// so no test ever waits on a modal box.

#include "MessageBoxes.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <deque>
#include <iosfwd>
#include <memory>
#include <vector>

struct RecordedMessageBox {
    QString text;
    QString caption;
    platform::MessageIcon icon = platform::MessageIcon::None;
    platform::MessageButtons buttons = platform::MessageButtons::Ok;
    QPointer<QWidget> parent;

    friend bool operator==(const RecordedMessageBox &, const RecordedMessageBox &) = default;
};
void PrintTo(const RecordedMessageBox &box, std::ostream *out);

class RecordingMessageBoxes final : public platform::MessageBoxes {
public:
    platform::MessageResult show(QWidget *parent, const QString &text, const QString &caption,
                                 platform::MessageIcon icon, platform::MessageButtons buttons) override;
    platform::MessageResult showDetailed(QWidget *parent, const QString &text, const QString &details,
                                         const QString &caption, platform::MessageIcon icon,
                                         platform::MessageButtons buttons) override;

    // Answers for the next boxes, in order; without one a box answers with
    // its first button (Ok or Yes).
    void answerNext(platform::MessageResult answer) { answers_.push_back(answer); }

    const std::vector<RecordedMessageBox> &boxes() const { return boxes_; }
    // The details area of each box, in the order of boxes(); empty where
    // the box had none.
    const std::vector<QString> &details() const { return details_; }

private:
    std::vector<RecordedMessageBox> boxes_;
    std::vector<QString> details_;
    std::deque<platform::MessageResult> answers_;
};

// Installs a recording service for its lifetime and puts the previous one
// back.
class InstalledRecordingMessageBoxes {
public:
    InstalledRecordingMessageBoxes();
    ~InstalledRecordingMessageBoxes();
    InstalledRecordingMessageBoxes(const InstalledRecordingMessageBoxes &) = delete;
    InstalledRecordingMessageBoxes &operator=(const InstalledRecordingMessageBoxes &) = delete;

    RecordingMessageBoxes &operator*() const { return *recorder_; }
    RecordingMessageBoxes *operator->() const { return recorder_; }

private:
    RecordingMessageBoxes *recorder_;
    std::unique_ptr<platform::MessageBoxes> previous_;
};
