// The options dialog on a main window whose encoder loads the scripted
// library double: what it shows, what each control writes into the encoder
// and what the library then receives, refusals during an encode.

#include "MainWindowFixture.h"
#include "QtPrinters.h"

#include "GogoTea.h"
#include "gogo_double.h"
#include "sett.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace {

// These tests drive the dialog's controls as a user would and compare three places: what a control
// shows, what the encoder holds, and what the library double was told at the next encode. The
// fixture builds a dialog on the window's encoder for each test, held() takes a snapshot of the
// encoder, and startEncode() adds a file and starts it through the main window's buttons. The
// double's call log and frame gate are shared by the whole process, so the fixture resets them
// around every test. Tests that need a running encode close the gate first, act on the dialog, and
// open the gate again at the end.
const QString refusal = QStringLiteral("エンコード中に設定は変更できません.");

// Every setting the dialog can write, as the encoder holds it.
struct Encoder {
    // The defaults are themselves an expectation: ShowsWhatTheEncoderHoldsAndWritesNothing
    // compares a new encoder with Encoder{}, and the write cases start from them. A changed
    // default in the encoder has to be changed here too.
    int bitRate = 128;
    int vbrHigh = 128;
    bool vbrEnabled = false;
    TGogoTea::TEncodeType encodeType = TGogoTea::_JOINT;
    TGogoTea::TEmphasis emphasis = TGogoTea::_NO_EMPH;
    TThreadPriority priority = ThreadPriorities::tpIdle;
    int vbrLevel = 5;
    bool useVBR = false;
    bool useLPF = false;
    bool usePsy = false;
    // Comparing every field is what makes "its one setting" testable: an action that also touches
    // a second setting makes the snapshots differ.
    bool operator==(const Encoder &) const = default;
};
// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the same namespace as Encoder.
void PrintTo(const Encoder &e, std::ostream *out)
{
    *out << "bitRate " << e.bitRate << " vbr " << e.vbrEnabled << "/" << e.vbrHigh << " type " << e.encodeType
         << " emphasis " << e.emphasis << " priority " << e.priority << " level " << e.vbrLevel << " useVBR "
         << e.useVBR << " LPF " << e.useLPF << " psy " << e.usePsy;
}

Encoder held(const TGogoTea &gogo)
{
    // The values are matched to the fields by position. Two neighbours of the same type, such as
    // the last three flags, could be swapped without a compile error, so keep this order equal to
    // the declaration.
    return {gogo.BitRate(),      gogo.VBRBitrate()->High, gogo.VBRBitrate()->Enabled,
            gogo.EncodeType(),   gogo.Emphasis(),         gogo.Priority(),
            gogo.VBRLevel(),     gogo.UseVBR(),           gogo.UseLPF(),
            gogo.UsePsyAnalize()};
}

// Configuration items the library received: item -> (value1, value2).
using Items = std::map<uint32_t, std::pair<uint32_t, uintptr_t>>;
constexpr uint32_t channelMode = GOGO_ITEM_CHANNEL_MODE, bitRate = GOGO_ITEM_BITRATE, psycho = GOGO_ITEM_PSYCHO,
                   lowPass = GOGO_ITEM_LOWPASS, emphasis = GOGO_ITEM_EMPHASIS, vbr = GOGO_ITEM_VBR,
                   vbrRange = GOGO_ITEM_VBR_RANGE;

// Picks an item as the user does: the list raises its change.
void pick(QComboBox *list, const QString &text)
{
    const int index = list->findText(text);
    // findText() gives -1 for a missing item, and setCurrentIndex(-1) would clear the list instead
    // of failing. The assertion leaves only this helper; the calling test runs on, already marked
    // as failed.
    ASSERT_GE(index, 0) << text.toStdString();
    // The change signal comes only when the index differs from the current one, so picking the
    // item already shown writes nothing.
    list->setCurrentIndex(index);
}

void tick(QCheckBox *box)
{
    // A click toggles the box rather than setting it, so each use relies on the box being clear
    // beforehand.
    QTest::mouseClick(box, Qt::LeftButton);
}

class OptionsDialog : public MainWindowFixture {
protected:
    void SetUp() override
    {
        // The double is reset before the window exists, so that the encoder created with the
        // window meets a library in its initial state.
        gogoDouble_reset();
        MainWindowFixture::SetUp();
        settings = std::make_unique<Tsettings>(window->gogo());
        // The window gets a plain pointer; the fixture's unique_ptr keeps the ownership.
        window->setSettingsWindow(settings.get());
    }
    void TearDown() override
    {
        // The dialog was built on the window's encoder, so it goes before the base class takes its
        // turn.
        settings.reset();
        MainWindowFixture::TearDown();
        gogoDouble_reset();
    }

    TGogoTea &gogo() const { return window->gogo(); }

    void startEncode()
    {
        // An idle worker may starve on a busy machine; the items do not depend on it.
        gogo().SetPriority(ThreadPriorities::tpNormal);
        // This is the answer the file dialog behind ToolButton1 will give; it has to be set before
        // the click. ToolButton4 then starts the conversion.
        chosen = {file(QStringLiteral("a.wav"))};
        click("ToolButton1");
        click("ToolButton4");
    }
    // Converts one file and returns the items the library got for it.
    Items itemsOfNextEncode()
    {
        startEncode();
        // This is an EXPECT because ASSERT cannot be used in a function that returns a value. The
        // text has to match the program's own spelling of its status message.
        EXPECT_TRUE(waitUntil([&] { return panel(0) == QStringLiteral("Conversion compleate"); }));
        Items items;
        // The loop reads the log from its first call, so it relies on the reset in SetUp. If an
        // item was configured more than once, the map keeps the last values.
        for (int i = 0; i < gogoDouble_callCount(); ++i) {
            GogoDoubleCall call{};
            gogoDouble_call(i, &call);
            // The conversion to std::string compares the characters of the entry name, not two
            // pointers.
            if (std::string(call.entry) == "MPGE_setConfigure")
                items[call.item] = {call.value1, call.value2};
        }
        return items;
    }
    // Holds the encode inside its first frame.
    void startHeldEncode()
    {
        // The gate has to be closed before the start, or a short file could be finished before the
        // test touches a control.
        gogoDouble_setFrameGate(1);
        startEncode();
        // Returning only once a frame has begun means the encode is really running when the caller
        // acts, not merely requested.
        ASSERT_TRUE(waitUntil([] { return gogoDouble_framesBegun() > 0; }));
    }

    std::unique_ptr<Tsettings> settings;
};

TEST_F(OptionsDialog, ShowsWhatTheEncoderHoldsAndWritesNothing)
{
    const Tsettings &s = *settings;
    EXPECT_EQ(s.bitRateBox->currentText(), "128");
    // The maximum list offers only 320, 256, 192 and 160, so the encoder's 128 leaves it without a
    // selection.
    EXPECT_EQ(s.maxBitRateBox->currentIndex(), -1) << "no item for a maximum of 128";
    EXPECT_EQ(s.modeBox->currentText(), "Joint Stereo");
    EXPECT_EQ(s.emphasisBox->currentText(), "No Emphasis");
    EXPECT_EQ(s.priorityBox->currentText(), "Idle");
    EXPECT_EQ(s.vbrQualitySlider->value(), 5);
    EXPECT_FALSE(s.vbrBox->isChecked());
    EXPECT_FALSE(s.lowPassBox->isChecked());
    EXPECT_FALSE(s.psychoAcousticsBox->isChecked());
    // Filling the controls can raise their change signals. The untouched defaults show that none
    // of this was written back, not even for the maximum that has no item.
    EXPECT_EQ(held(gogo()), Encoder{});
}

TEST_F(OptionsDialog, ShowsOtherEncoderSettings)
{
    TGogoTea &g = gogo();
    g.SetBitRate(320);
    g.VBRBitrate()->High = 256;
    g.SetUseVBR(true);
    g.SetUseLPF(true);
    g.SetEncodeType(TGogoTea::_DUALCHANNEL);
    g.SetEmphasis(TGogoTea::_CCITT_EMPH);
    g.SetPriority(ThreadPriorities::tpHigher);
    g.SetVBRLevel(0);
    // The snapshot is taken after the last setter, so the final comparison covers only what
    // constructing the dialog does.
    const Encoder before = held(g);
    // A second dialog is needed because the fixture's own was built before these settings were
    // made.
    const Tsettings s(g);
    EXPECT_EQ(s.bitRateBox->currentText(), "320");
    EXPECT_EQ(s.maxBitRateBox->currentText(), "256");
    EXPECT_EQ(s.modeBox->currentText(), "Dual Cahnnel");
    EXPECT_EQ(s.emphasisBox->currentText(), "CCIT");
    EXPECT_EQ(s.priorityBox->currentText(), "Higher");
    EXPECT_EQ(s.vbrQualitySlider->value(), 0);
    EXPECT_TRUE(s.vbrBox->isChecked());
    EXPECT_TRUE(s.lowPassBox->isChecked());
    // The one box left off, next to two that are on, would reveal a control that reads its
    // neighbour's setting.
    EXPECT_FALSE(s.psychoAcousticsBox->isChecked());
    EXPECT_EQ(held(g), before);
}

TEST_F(OptionsDialog, CaptionsItemsAndTabOrder)
{
    const Tsettings &s = *settings;
    EXPECT_EQ(s.windowTitle(), "Options");
    EXPECT_EQ(s.optionsGroup->title(), "  Options   ");
    EXPECT_EQ(s.psychoAcousticsBox->text(), "Use Psycho-Acoustics Analize");
    EXPECT_EQ(s.okButton->text(), "Ok");
    const auto items = [](const QComboBox *list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    };
    EXPECT_EQ(items(s.bitRateBox).join(' '), "320 256 224 192 160 128 112 96 80 64 56 48 40 32");
    EXPECT_EQ(items(s.maxBitRateBox).join(' '), "320 256 192 160");
    EXPECT_EQ(items(s.modeBox).join('|'), "Mono|Stereo|Joint Stereo|MsStereo|Dual Cahnnel");
    EXPECT_EQ(items(s.emphasisBox).join('|'), "No Emphasis|50/15ms|CCIT");
    EXPECT_EQ(items(s.priorityBox).join('|'), "Higher|Highest|Idle|Lower|Lowest|Normal|Time Critical");

    QStringList chain;
    // The focus chain is a ring, so the start is arbitrary; beginning at the slider fixes the
    // order of the expected text.
    const QWidget *w = s.vbrQualitySlider;
    for (int i = 0; i < 10; w = w->nextInFocusChain()) {
        // Widgets without a name or not reachable by Tab are passed over: w advances on every
        // round, i only for an accepted stop. With fewer than ten stops the ring would come round
        // and repeat names, which fails the comparison.
        if (!w->objectName().isEmpty() && (w->focusPolicy() & Qt::TabFocus)) {
            chain << w->objectName();
            ++i;
        }
    }
    EXPECT_EQ(chain.join(' '), "TrackBar1 ComboBox1 ComboBox5 CheckBox1 CheckBox2 CheckBox6 ComboBox2 ComboBox3 "
                               "ComboBox4 Button1");
}

// The desktop font is wider than the form's: every caption must still fit.
TEST_F(OptionsDialog, NoCaptionIsClipped)
{
    const auto widgets = settings->findChildren<QWidget *>();
    for (const QWidget *w : widgets) {
        if (!qobject_cast<const QLabel *>(w) && !qobject_cast<const QCheckBox *>(w))
            continue;
        SCOPED_TRACE(w->objectName().toStdString());
        // The size hint is computed from the font in use, so a width below it means the caption is
        // cut off.
        EXPECT_GE(w->width(), w->sizeHint().width());
        // Both sides are in the parent's coordinates: geometry() is relative to the parent,
        // contentsRect() is the parent's own inner area.
        EXPECT_LE(w->geometry().right(), w->parentWidget()->contentsRect().right());
    }
}

// A user action, the one setting it leaves in the encoder, and what the
// library receives at the next encode.
struct WriteCase {
    const char *name;
    std::function<void(Tsettings &)> act;
    // It edits a default Encoder, so a case states only the fields that differ from the defaults.
    std::function<void(Encoder &)> expected;
    Items items;                   // items that must arrive with these values
    std::vector<uint32_t> absent;  // items that must not arrive
};

TEST_F(OptionsDialog, EachControlWritesItsOneSetting)
{
    using S = Tsettings;
    // A setting can be stored without being sent: the maximum and the quality reach the library
    // only with VBR on. Ticking the VBR box alone sends quality 5 and range 40 to 128, the
    // encoder's defaults. The low-pass and psycho-acoustics items are sent as a pair, so ticking
    // one gives 1 for it and 0 for the other.
    const WriteCase cases[] = {
        {"bit rate 192",
         [](S &s) { pick(s.bitRateBox, "192"); },
         [](Encoder &e) { e.bitRate = 192; },
         {{bitRate, {192, 0}}},
         {}},
        {"bit rate 32",
         [](S &s) { pick(s.bitRateBox, "32"); },
         [](Encoder &e) { e.bitRate = 32; },
         {{bitRate, {32, 0}}},
         {}},
        {"mode Mono",
         [](S &s) { pick(s.modeBox, "Mono"); },
         [](Encoder &e) { e.encodeType = TGogoTea::_MONO; },
         {{channelMode, {0, 0}}},
         {}},
        {"mode Dual Cahnnel",
         [](S &s) { pick(s.modeBox, "Dual Cahnnel"); },
         [](Encoder &e) { e.encodeType = TGogoTea::_DUALCHANNEL; },
         {{channelMode, {4, 0}}},
         {}},
        {"emphasis 50/15ms",
         [](S &s) { pick(s.emphasisBox, "50/15ms"); },
         [](Encoder &e) { e.emphasis = TGogoTea::_5015MS_EMPH; },
         {{emphasis, {1, 0}}},
         {}},
        {"emphasis CCIT",
         [](S &s) { pick(s.emphasisBox, "CCIT"); },
         [](Encoder &e) { e.emphasis = TGogoTea::_CCITT_EMPH; },
         {{emphasis, {3, 0}}},
         {}},
        {"maximum alone leaves the range off",
         [](S &s) { pick(s.maxBitRateBox, "256"); },
         [](Encoder &e) { e.vbrHigh = 256; },
         {},
         {vbr, vbrRange}},
        {"VBR box turns on VBR and its range",
         [](S &s) { tick(s.vbrBox); },
         [](Encoder &e) { e.useVBR = e.vbrEnabled = true; },
         {{vbr, {5, 0}}, {vbrRange, {40, 128}}},
         {}},
        {"VBR box with a maximum and a quality",
         [](S &s) {
             // Maximum and quality are set while VBR is still off. The tick then has to bring both
             // along: vbr gets 2 and the range becomes 40 to 192.
             pick(s.maxBitRateBox, "192");
             s.vbrQualitySlider->setValue(2);
             tick(s.vbrBox);
         },
         [](Encoder &e) {
             e.vbrHigh = 192;
             e.vbrLevel = 2;
             e.useVBR = e.vbrEnabled = true;
         },
         {{vbr, {2, 0}}, {vbrRange, {40, 192}}},
         {}},
        {"quality alone",
         [](S &s) { QTest::keyClick(s.vbrQualitySlider, Qt::Key_Left); },
         [](Encoder &e) { e.vbrLevel = 4; },
         {},
         {vbr}},
        {"low-pass box",
         [](S &s) { tick(s.lowPassBox); },
         [](Encoder &e) { e.useLPF = true; },
         {{lowPass, {1, 0}}, {psycho, {0, 0}}},
         {vbr}},
        {"psycho-acoustics box",
         [](S &s) { tick(s.psychoAcousticsBox); },
         [](Encoder &e) { e.usePsy = true; },
         {{psycho, {1, 0}}, {lowPass, {0, 0}}},
         {vbr}},
    };
    for (const WriteCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs an encoder with default settings and an empty call log. The first round
        // tears down what GoogleTest set up, and GoogleTest tears down what the last round set up,
        // so the calls stay balanced.
        TearDown();
        SetUp();
        click("ToolButton7");
        c.act(*settings);
        Encoder expected;
        c.expected(expected);
        // This has to come before the encode, because startEncode() sets the priority to normal
        // and the snapshot would no longer match.
        EXPECT_EQ(held(gogo()), expected);
        const Items items = itemsOfNextEncode();
        // Only the listed items are compared; the library may receive others besides.
        for (const auto &[item, values] : c.items) {
            // Without this stop, at() would throw for an item that never arrived.
            ASSERT_TRUE(items.count(item)) << "item " << item;
            EXPECT_EQ(items.at(item), values) << "item " << item;
        }
        for (uint32_t item : c.absent)
            EXPECT_FALSE(items.count(item)) << "item " << item;
        EXPECT_TRUE(shownBoxes().empty());
    }
}

TEST_F(OptionsDialog, EachPriorityItemSetsThePriorityItNames)
{
    const std::pair<const char *, TThreadPriority> cases[] = {
        {"Idle", ThreadPriorities::tpIdle},
        {"Lowest", ThreadPriorities::tpLowest},
        {"Lower", ThreadPriorities::tpLower},
        {"Normal", ThreadPriorities::tpNormal},
        {"Higher", ThreadPriorities::tpHigher},
        {"Highest", ThreadPriorities::tpHighest},
        {"Time Critical", ThreadPriorities::tpTimeCritical},
    };
    // From the far end first, so that every pick is a change.
    pick(settings->priorityBox, "Time Critical");
    // The dialog opens on Idle, so without the move to Time Critical the first case would pass
    // with no write at all.
    for (const auto &[text, priority] : cases) {
        SCOPED_TRACE(text);
        pick(settings->priorityBox, text);
        Encoder expected;
        expected.priority = priority;
        EXPECT_EQ(held(gogo()), expected);
    }
}

// During an encode the component refuses the checked settings: the message
// is shown once per change and the control shows the encoder's value again.
TEST_F(OptionsDialog, RefusalDuringAnEncodeRevertsTheControl)
{
    using S = Tsettings;
    // The maximum and the priority are not in this table: the encoder accepts them while it runs,
    // as UncheckedSettingsTakeEffectDuringAnEncode shows.
    const std::pair<const char *, std::function<void(S &)>> cases[] = {
        {"bit rate", [](S &s) { pick(s.bitRateBox, "192"); }},
        {"mode", [](S &s) { pick(s.modeBox, "Mono"); }},
        {"emphasis", [](S &s) { pick(s.emphasisBox, "CCIT"); }},
        {"quality", [](S &s) { QTest::keyClick(s.vbrQualitySlider, Qt::Key_Right); }},
        {"VBR box", [](S &s) { tick(s.vbrBox); }},
        {"low-pass box", [](S &s) { tick(s.lowPassBox); }},
        {"psycho-acoustics box", [](S &s) { tick(s.psychoAcousticsBox); }},
    };
    click("ToolButton7");
    startHeldEncode();
    // Taken once the encode runs, since startEncode() has changed the priority by then and
    // Encoder{} would not match.
    const Encoder before = held(gogo());
    for (const auto &[name, act] : cases) {
        SCOPED_TRACE(name);
        const size_t boxesBefore = shownBoxes().size();
        act(*settings);
        // Exactly one more box also covers the way back: if restoring the control tried to write
        // again, a second refusal would be counted.
        ASSERT_EQ(shownBoxes().size(), boxesBefore + 1);
        EXPECT_EQ(shownBoxes().back().text, refusal);
        EXPECT_EQ(held(gogo()), before);
        // The dialog shows the encoder's settings again.
        const Tsettings fresh(gogo());
        EXPECT_EQ(settings->bitRateBox->currentText(), fresh.bitRateBox->currentText());
        EXPECT_EQ(settings->modeBox->currentText(), fresh.modeBox->currentText());
        EXPECT_EQ(settings->emphasisBox->currentText(), fresh.emphasisBox->currentText());
        EXPECT_EQ(settings->vbrQualitySlider->value(), fresh.vbrQualitySlider->value());
        EXPECT_EQ(settings->vbrBox->isChecked(), fresh.vbrBox->isChecked());
        EXPECT_EQ(settings->lowPassBox->isChecked(), fresh.lowPassBox->isChecked());
        EXPECT_EQ(settings->psychoAcousticsBox->isChecked(), fresh.psychoAcousticsBox->isChecked());
    }
    // The worker is waiting inside its first frame; opening the gate lets the encode go on before
    // the fixture is torn down.
    gogoDouble_setFrameGate(0);
}

TEST_F(OptionsDialog, EveryStepOfARefusedMoveShowsTheMessageOnce)
{
    startHeldEncode();
    // Each key press tries to go from 5 to 6 and is put back to 5, so the second press is a new
    // attempt and brings its own message.
    QTest::keyClick(settings->vbrQualitySlider, Qt::Key_Right);
    QTest::keyClick(settings->vbrQualitySlider, Qt::Key_Right);
    EXPECT_EQ(shownBoxes().size(), 2u);
    EXPECT_EQ(settings->vbrQualitySlider->value(), 5);
    gogoDouble_setFrameGate(0);
}

TEST_F(OptionsDialog, UncheckedSettingsTakeEffectDuringAnEncode)
{
    startHeldEncode();
    // The snapshot already contains the normal priority set by startEncode(); the two picks are
    // then applied to it by hand.
    Encoder expected = held(gogo());
    pick(settings->maxBitRateBox, "160");
    pick(settings->priorityBox, "Lowest");
    expected.vbrHigh = 160;
    expected.priority = ThreadPriorities::tpLowest;
    EXPECT_EQ(held(gogo()), expected);
    EXPECT_TRUE(shownBoxes().empty());
    gogoDouble_setFrameGate(0);
}

TEST_F(OptionsDialog, SettingsAndConfigureShowItOkHidesIt)
{
    ASSERT_FALSE(settings->isVisible());
    click("ToolButton7");
    EXPECT_TRUE(settings->isVisible());
    // The dialog must not be modal, or the main window would be blocked while it is open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    pick(settings->bitRateBox, "256");
    QTest::mouseClick(settings->okButton, Qt::LeftButton);
    EXPECT_FALSE(settings->isVisible());
    click("Configure1");
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(settings->bitRateBox->currentText(), "256") << "showing again keeps the positions";
}

TEST_F(OptionsDialog, MainWindowTakesCommandsWhileItIsOpen)
{
    click("ToolButton7");
    ASSERT_TRUE(settings->isVisible());
    chosen = {file(QStringLiteral("a.wav")), file(QStringLiteral("b.wav"))};
    click("ToolButton1");
    EXPECT_EQ(captions(), (QStringList{"a.wav", "b.wav"}));
    click("ToolButton4");
    // The whole path of adding, starting and finishing runs with the dialog on screen, and the
    // line after checks that the encode did not close it.
    EXPECT_TRUE(waitUntil([&] { return panel(0) == QStringLiteral("Conversion compleate"); }));
    EXPECT_TRUE(settings->isVisible());
}

TEST_F(OptionsDialog, AssistiveTechnologyHearsEachControlByItsLabel)
{
    const Tsettings &s = *settings;
    const struct {
        QWidget *control;
        QAccessible::Role role;
        const char *name;
        // Null for controls that carry their own caption; the lists and the slider take their name
        // from a separate label.
        QLabel *label;
    } controls[] = {
        {s.bitRateBox, QAccessible::ComboBox, "BitRate", s.bitRateLabel},
        {s.maxBitRateBox, QAccessible::ComboBox, "Max BitRate", s.maxBitRateLabel},
        {s.modeBox, QAccessible::ComboBox, "Mode", s.modeLabel},
        {s.emphasisBox, QAccessible::ComboBox, "Emphasis", s.emphasisLabel},
        {s.priorityBox, QAccessible::ComboBox, "Priority", s.priorityLabel},
        {s.vbrQualitySlider, QAccessible::Slider, "VBR Quality", s.vbrQualityLabel},
        {s.vbrBox, QAccessible::CheckBox, "Use Variable Bit Rate", nullptr},
        {s.lowPassBox, QAccessible::CheckBox, "Use Low Pass Filter", nullptr},
        {s.psychoAcousticsBox, QAccessible::CheckBox, "Use Psycho-Acoustics Analize", nullptr},
        {s.okButton, QAccessible::Button, "Ok", nullptr},
    };
    for (const auto &c : controls) {
        QAccessibleInterface *control = QAccessible::queryAccessibleInterface(c.control);
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(control->role(), c.role) << c.name;
        EXPECT_EQ(control->text(QAccessible::Name), QString::fromUtf8(c.name));
        if (!c.label)
            continue;
        // The label points at its control, so a screen reader reads them together.
        const auto labelled = QAccessible::queryAccessibleInterface(c.label)->relations(QAccessible::Labelled);
        // The relation is asked from the label's side, so the other end has to be the control
        // itself, and only that one.
        ASSERT_EQ(labelled.size(), 1) << c.name;
        EXPECT_EQ(labelled.first().first->object(), c.control) << c.name;
    }
    // A list still tells its current item, as its value.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(s.priorityBox)->text(QAccessible::Value), "Idle");

    // The names follow the labels, as a language file sets them.
    settings->modeLabel->setText(QStringLiteral("Modus"));
    // The dialog is already built here, so a name copied from the label at construction would
    // still be the old one.
    settings->vbrQualityLabel->setText(QStringLiteral("VBR-Qualität"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(s.modeBox)->text(QAccessible::Name), "Modus");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(s.vbrQualitySlider)->text(QAccessible::Name),
              QStringLiteral("VBR-Qualität"));

    QAccessibleInterface *dialog = QAccessible::queryAccessibleInterface(settings.get());
    EXPECT_EQ(dialog->role(), QAccessible::Dialog);
    EXPECT_EQ(dialog->text(QAccessible::Name), "Options");
}

TEST_F(OptionsDialog, ReturnAndEscCloseItAsOkDoes)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        click("ToolButton7");
        settings->activateWindow();
        // Keys sent to a window reach its focus widget only when the window is active, so the test
        // waits for that before typing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(settings.get()));
        pick(settings->bitRateBox, "256");
        settings->bitRateBox->setFocus();
        // The key goes to the window, not straight to a widget, so it takes the normal way through
        // the focused list, which must not swallow it.
        QTest::keyClick(settings->windowHandle(), key);
        EXPECT_FALSE(settings->isVisible()) << QTest::toString(key);
        // The first round writes 256; in the later rounds the pick changes nothing, and the value
        // has to be still there.
        EXPECT_EQ(gogo().BitRate(), 256) << "closing takes nothing back";
        EXPECT_EQ(settings->bitRateBox->currentText(), "256");
    }
    EXPECT_TRUE(settings->okButton->isDefault());
}

}  // namespace
