// The real message box service: the caption is the whole title, the text is
// never read as markup, and each button answers as itself.
#include "MessageBoxes.h"
#include "RecordingMessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using platform::MessageBoxes;
using platform::MessageButtons;
using platform::MessageIcon;
using platform::MessageResult;

// The tests look at real message boxes from inside the call that shows them. That call blocks in
// an event loop, so a zero-delay timer is queued beforehand; it fires once the loop runs, finds
// the open box among the top-level widgets, reads it and closes it. What a test wants to check is
// copied into its own locals during that time and compared after the call has returned. The last
// test swaps the installed service for a recording one, which answers at once, and checks that the
// swap ends with its scope.
QMessageBox *openBox()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        // The list of top-level widgets also contains hidden ones, so a box that is not on screen
        // must not be taken for the open one.
        if (box && box->isVisible())
            return box;
    }
    return nullptr;
}

// Shows a box through the installed service and, once it is up, hands it to
// `answer`, which looks at it and closes it.
MessageResult showAndAnswer(const QString &text, MessageIcon icon, MessageButtons buttons,
                            const std::function<void(QMessageBox &)> &answer)
{
    // The timer has to be queued before show(), which does not return while the box is open. For
    // the same reason the captures by reference stay valid.
    QTimer::singleShot(0, [&] {
        QMessageBox *box = openBox();
        if (!box) {
            ADD_FAILURE() << "no message box is open";
            return;
        }
        // The callback has to close the box, otherwise show() would keep waiting.
        answer(*box);
    });
    return MessageBoxes::current().show(nullptr, text, QStringLiteral("Caption"), icon, buttons);
}

TEST(QtMessageBoxes, EachButtonAnswersAsItself)
{
    const struct {
        MessageButtons buttons;
        QMessageBox::StandardButtons shown;
        QMessageBox::StandardButton clicked;
        MessageResult result;
    } cases[] = {
        {MessageButtons::Ok, QMessageBox::Ok, QMessageBox::Ok, MessageResult::Ok},
        {MessageButtons::OkCancel, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, MessageResult::Cancel},
        {MessageButtons::YesNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, MessageResult::No},
        {MessageButtons::YesNoCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
         MessageResult::Yes},
    };
    for (const auto &c : cases) {
        QMessageBox::StandardButtons shown;
        // The buttons are read inside the callback, while the box is open; afterwards only the
        // copy is left to compare.
        const MessageResult result = showAndAnswer("Text", MessageIcon::Question, c.buttons, [&](QMessageBox &box) {
            shown = box.standardButtons();
            box.button(c.clicked)->click();
        });
        EXPECT_EQ(shown, c.shown) << int(c.clicked);
        EXPECT_EQ(result, c.result) << int(c.clicked);
    }
}

TEST(QtMessageBoxes, ShowsCaptionIconAndPlainText)
{
    // The quotes and the tags are there to be shown literally; read as rich text, the <b> would
    // vanish and the name turn bold.
    const QString text = QStringLiteral("Cannot open file \"<b>a.wav</b>\".");
    QString title;
    QString shownText;
    // The start values differ from the expected ones, so a callback that never ran cannot pass as
    // a correct box.
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    showAndAnswer(text, MessageIcon::Stop, MessageButtons::Ok, [&](QMessageBox &box) {
        title = box.windowTitle();
        shownText = box.text();
        format = box.textFormat();
        icon = box.icon();
        box.button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(title, "Caption");
    EXPECT_EQ(shownText, text);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(icon, QMessageBox::Critical);
}

TEST(QtMessageBoxes, EscapeAnswersWithTheCancellingButton)
{
    const struct {
        MessageButtons buttons;
        MessageResult result;
    } cases[] = {
        {MessageButtons::Ok, MessageResult::Ok},
        {MessageButtons::OkCancel, MessageResult::Cancel},
        {MessageButtons::YesNo, MessageResult::No},
        {MessageButtons::YesNoCancel, MessageResult::Cancel},
    };
    for (const auto &c : cases) {
        // reject() closes the box without a button being clicked, so the service has to choose the
        // answer: Cancel where there is one, otherwise No for a yes/no box and Ok for a single
        // button.
        const MessageResult result =
            showAndAnswer("Text", MessageIcon::None, c.buttons, [](QMessageBox &box) { box.reject(); });
        EXPECT_EQ(result, c.result) << int(c.buttons);
    }
}

// A summary too tall for the screen, whose whole is in the details: the box
// keeps to the screen's available area with its OK button, the summary keeps
// its first lines and its closing one, the details everything.
TEST(QtMessageBoxes, ADetailedBoxTallerThanTheScreenKeepsToIt)
{
    QStringList lines;
    // With the closing line this makes 121 lines, meant to be more than the screen can hold.
    for (int i = 0; i < 120; ++i)
        lines << QStringLiteral("line %1").arg(i);
    lines << QStringLiteral("the end");
    const QString details = lines.join(u'\n');
    struct {
        QRect area;
        QRect box;
        QRect ok;
        QString text;
        QString details;
    } seen;
    QTimer::singleShot(0, [&] {
        QMessageBox *box = openBox();
        // The assertion leaves only the lambda, not the test.
        ASSERT_NE(box, nullptr);
        // The box may still adjust its size and position after it appears; several rounds of
        // events let that settle before it is measured.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        seen.area = box->screen()->availableGeometry();
        seen.box = box->frameGeometry();
        QAbstractButton *ok = box->button(QMessageBox::Ok);
        // A button's own geometry is relative to its parent, so it is mapped to global coordinates
        // to be comparable with the screen area.
        seen.ok = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        seen.text = box->text();
        seen.details = box->detailedText();
        ok->click();
    });
    MessageBoxes::current().showDetailed(nullptr, details, details, QStringLiteral("Caption"), MessageIcon::None,
                                         MessageButtons::Ok);

    EXPECT_TRUE(seen.area.contains(seen.box));
    EXPECT_TRUE(seen.area.contains(seen.ok));
    const QStringList shown = seen.text.split(u'\n');
    // This guarantees at least two opening lines before the last two, and keeps the counts of size
    // - 2 below from going negative.
    ASSERT_GT(shown.size(), 3);
    EXPECT_LT(shown.size(), lines.size());
    EXPECT_EQ(shown.first(shown.size() - 2), lines.first(shown.size() - 2));
    EXPECT_EQ(shown.last(2), (QStringList{QString(QChar(0x2026)), "the end"}));
    EXPECT_EQ(seen.details, details);
}

TEST(RecordingMessageBoxes, RecordsAndAnswersAsScriptedThenPutsThePreviousServiceBack)
{
    MessageBoxes *outer = &MessageBoxes::current();
    {
        const InstalledRecordingMessageBoxes boxes;
        ASSERT_EQ(&MessageBoxes::current(), &*boxes);
        // One answer is scripted for two boxes: the first gets Cancel, the second falls back to
        // the recorder's own answer, which is Yes for a yes/no box.
        boxes->answerNext(MessageResult::Cancel);
        QWidget parent;
        EXPECT_EQ(MessageBoxes::current().show(&parent, "a", "A", MessageIcon::Warning, MessageButtons::YesNoCancel),
                  MessageResult::Cancel);
        EXPECT_EQ(MessageBoxes::current().show(nullptr, "b", "B", MessageIcon::Question, MessageButtons::YesNo),
                  MessageResult::Yes);
        const std::vector<RecordedMessageBox> expected = {
            {"a", "A", MessageIcon::Warning, MessageButtons::YesNoCancel, &parent},
            {"b", "B", MessageIcon::Question, MessageButtons::YesNo, nullptr},
        };
        EXPECT_EQ(boxes->boxes(), expected);
    }
    // The comparison is made outside the inner scope, because the previous service returns when
    // the recording one is destroyed.
    EXPECT_EQ(&MessageBoxes::current(), outer);
}

}  // namespace
