#include "MessageBoxes.h"

#include <QEvent>
#include <QMessageBox>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QTextEdit>

#include <algorithm>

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

// Keeps a box on its screen's available area, also when its details open:
// the details area gives up height (it scrolls) down to a few lines; then a
// summary whose whole is in the details gives up its last lines but the
// closing one; and the box moves back where it grew past an edge.
class ScreenFit final : public QObject {
public:
    explicit ScreenFit(QMessageBox &box) : QObject(&box), box_(box), lines_(box.text().split(u'\n'))
    {
        box.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Resize)
            QMetaObject::invokeMethod(this, &ScreenFit::fit, Qt::QueuedConnection);
        return false;
    }

private:
    int excess(const QRect &area) const { return box_.frameGeometry().height() - area.height(); }

    void fit()
    {
        const QScreen *screen = box_.screen();
        if (!screen || !box_.isVisible())
            return;
        const QRect area = screen->availableGeometry();
        auto *details = box_.findChild<QTextEdit *>();
        if (excess(area) > 0 && details && details->isVisible()) {
            const int least = details->fontMetrics().lineSpacing() * 3;
            const int shrink = std::min(excess(area), std::max(0, details->height() - least));
            details->setFixedHeight(details->height() - shrink);
            box_.setFixedHeight(box_.height() - shrink);
        }
        while (details && excess(area) > 0 && shownLines_ > 1) {
            --shownLines_;
            box_.setText((lines_.first(shownLines_) << QString(QChar(0x2026)) << lines_.last()).join(u'\n'));
        }
        const QRect frame = box_.frameGeometry();
        const QPoint onScreen(
            std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())),
            std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
        if (onScreen != frame.topLeft())
            box_.move(onScreen);
    }

    QMessageBox &box_;
    const QStringList lines_;
    // Lines of the summary shown before its closing one.
    qsizetype shownLines_ = lines_.size() - 1;
};

class QtMessageBoxes final : public MessageBoxes {
public:
    MessageResult show(QWidget *parent, const QString &text, const QString &caption, MessageIcon icon,
                       MessageButtons buttons) override
    {
        return showDetailed(parent, text, QString(), caption, icon, buttons);
    }

    MessageResult showDetailed(QWidget *parent, const QString &text, const QString &details, const QString &caption,
                               MessageIcon icon, MessageButtons buttons) override
    {
        QMessageBox box(toQt(icon), caption, text, toQt(buttons), parent);
        // Messages carry file names and library texts: never rich text.
        box.setTextFormat(Qt::PlainText);
        box.setDetailedText(details);
        new ScreenFit(box);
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
