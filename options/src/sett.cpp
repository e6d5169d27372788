/*
 * Builds the options dialog and ties its controls to the encoder component. Bindings drive it:
 * each pairs a control with one function that writes its setting and one that shows it. A change
 * by the user reaches a slot, which looks up the binding and passes it to write; a refused write
 * puts the component's value back. FormCreate runs the show functions with signals blocked, so
 * filling the dialog does not write. The constructor's order matters, because later steps use the
 * controls and bindings made by earlier ones.
 */
#include "sett.h"

#include "LabelledList.h"

#include "ErrorReport.h"
#include "GogoTea.h"

#include "ProgramFolder.h"
#include <PixelFont.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

using ThreadPriorities::TThreadPriority;

namespace {

// The texts are also the data: they are turned into numbers on writing and searched by number on
// showing, so an item has to stay a plain number.
const QStringList bitRates = {"320", "256", "224", "192", "160", "128", "112",
                              "96",  "80",  "64",  "56",  "48",  "40",  "32"};
// A component value outside these four, say 128, leaves the box without a selection.
const QStringList maxBitRates = {"320", "256", "192", "160"};
// "Dual Cahnnel" as the window has always spelt it.
const QStringList modes = {"Mono", "Stereo", "Joint Stereo", "MsStereo", "Dual Cahnnel"};
// Here and in modes the item's index is cast directly to the component's enum, so reordering or
// inserting items changes which setting is written.
const QStringList emphases = {"No Emphasis", "50/15ms", "CCIT"};

// The list keeps its alphabetical order; each item sets the priority it names.
struct PriorityItem {
    const char *text;
    TThreadPriority priority;
};
// The priority box is filled from this array in order, so a box index is an array index. Rows may
// move freely, as text and priority move together.
constexpr PriorityItem priorities[] = {
    {"Higher", ThreadPriorities::tpHigher},
    {"Highest", ThreadPriorities::tpHighest},
    {"Idle", ThreadPriorities::tpIdle},
    {"Lower", ThreadPriorities::tpLower},
    {"Lowest", ThreadPriorities::tpLowest},
    {"Normal", ThreadPriorities::tpNormal},
    {"Time Critical", ThreadPriorities::tpTimeCritical},
};

// The parent owns the new widget and deletes it, and the geometry is relative to that parent.
template <class W>
W *place(QWidget *parent, const char *name, QRect geometry)
{
    auto *widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

QLabel *label(QWidget *parent, const char *name, const QString &text, QRect geometry)
{
    auto *widget = place<QLabel>(parent, name, geometry);
    widget->setText(text);
    widget->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Labels size themselves to their text, as the form's did: the desktop
    // font is wider than the one the form was laid out in.
    widget->adjustSize();
    return widget;
}

// Makes a LabelledList, though callers see a QComboBox; a plain combo box here would lose the
// accessible naming by label.
QComboBox *list(QWidget *parent, const char *name, const QStringList &items, QRect geometry)
{
    auto *widget = place<LabelledList>(parent, name, geometry);
    widget->addItems(items);
    return widget;
}

QCheckBox *box(QWidget *parent, const char *name, const QString &text, QRect geometry)
{
    auto *widget = place<QCheckBox>(parent, name, geometry);
    widget->setText(text);
    // Wide enough for the whole caption in the desktop font.
    widget->resize(std::max(geometry.width(), widget->sizeHint().width()), geometry.height());
    return widget;
}

// The item whose text is the number, or -1 when the list has none.
int itemOfNumber(const QComboBox &list, int number)
{
    // findText matches the whole text by default, so 32 finds "32" and not "320".
    return list.findText(QString::number(number));
}

}  // namespace

// One control and the setting it writes: `apply` writes the control's state
// into the component, `show` puts the component's value into the control.
struct Tsettings::Binding {
    // Also the key that binding() searches by, and the object whose signals are blocked while
    // `show` runs.
    QWidget *control;
    std::function<void()> apply;
    std::function<void()> show;
};

Tsettings::Tsettings(TGogoTea &gogo, QWidget *parent) : QDialog(parent), gogo_(gogo)
{
    setObjectName(QStringLiteral("settings"));
    setWindowTitle(QStringLiteral("Options"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/wavforge.svg")));
    setFont(pixelFont(11));
    // The outer 275 by 423 less the frame the window manager draws.
    setFixedSize(267, 389);
    move(299, 126);
    // Found in the program folder, whatever the current folder is.
    HelpFile = platform::programFolder() + QStringLiteral("wavforge.chm");
    // The controls must exist before they are named or bound, and the bindings before FormCreate
    // walks them.
    buildControls();
    nameControls();
    bindControls();
    FormCreate();
}

// Runs before any signal is connected. Adding items to an empty list selects the first one, which
// would otherwise write that item into the component.
void Tsettings::buildControls()
{
    pages = place<QStackedWidget>(this, "Notebook1", {0, 0, 265, 345});
    auto *page = new QWidget(pages);
    page->setObjectName(QStringLiteral("mp3"));
    pages->addWidget(page);
    optionsGroup = place<QGroupBox>(page, "GroupBox3", {8, 10, 249, 327});
    optionsGroup->setTitle(QStringLiteral("  Options   "));

    QWidget *g = optionsGroup;
    // Positions from here count from the group box: y 37 lies at 47 on the page, since the box
    // starts at 10.
    bitRateLabel = label(g, "Label2", QStringLiteral("BitRate"), {16, 37, 35, 13});
    maxBitRateLabel = label(g, "Label4", QStringLiteral("Max\nBitRate"), {16, 60, 35, 26});
    vbrQualityLabel = label(g, "Label3", QStringLiteral("VBR Quality"), {90, 196, 57, 13});
    modeLabel = label(g, "Label8", QStringLiteral("Mode"), {16, 99, 27, 13});
    vbrQualitySlider = place<QSlider>(g, "TrackBar1", {10, 211, 231, 30});
    vbrQualitySlider->setOrientation(Qt::Horizontal);
    vbrQualitySlider->setRange(0, 9);
    vbrQualitySlider->setTickInterval(1);
    vbrQualitySlider->setPageStep(1);
    vbrQualitySlider->setTickPosition(QSlider::TicksAbove);
    // A starting position only; FormCreate replaces it with the component's level.
    vbrQualitySlider->setValue(4);
    emphasisBox = list(g, "ComboBox1", emphases, {72, 128, 161, 21});
    emphasisLabel = label(g, "Label1", QStringLiteral("Emphasis"), {16, 128, 45, 13});
    priorityBox = list(g, "ComboBox5", {}, {72, 160, 161, 21});
    // Same order as the array, because the binding uses the box's index to look up the priority.
    for (const PriorityItem &item : priorities)
        priorityBox->addItem(QLatin1String(item.text));
    priorityLabel = label(g, "Label5", QStringLiteral("Priority"), {16, 160, 31, 13});
    lowPassBox = box(g, "CheckBox1", QStringLiteral("Use Low Pass Filter"), {16, 272, 153, 17});
    // "Analize" as the window has always spelt it.
    psychoAcousticsBox = box(g, "CheckBox2", QStringLiteral("Use Psycho-Acoustics Analize"), {16, 296, 169, 17});
    vbrBox = box(g, "CheckBox6", QStringLiteral("Use Variable Bit Rate"), {16, 248, 129, 17});
    bitRateBox = list(g, "ComboBox2", bitRates, {72, 32, 161, 21});
    maxBitRateBox = list(g, "ComboBox3", maxBitRates, {72, 64, 161, 21});
    modeBox = list(g, "ComboBox4", modes, {72, 96, 161, 21});
    okButton = place<QPushButton>(this, "Button1", {184, 352, 75, 25});
    okButton->setText(QStringLiteral("Ok"));
    okButton->setAutoDefault(false);
    okButton->setDefault(true);

    // The tab order, linked pair by pair: ten controls give nine calls, and the loop stops at the
    // control that has no successor. A new control has to be added here at its place.
    QWidget *const order[] = {vbrQualitySlider, emphasisBox, priorityBox,   lowPassBox, psychoAcousticsBox,
                              vbrBox,           bitRateBox,  maxBitRateBox, modeBox,    okButton};
    for (auto it = std::begin(order); std::next(it) != std::end(order); ++it)
        setTabOrder(*it, *std::next(it));
}

void Tsettings::nameControls()
{
    // The label is the control's buddy: assistive technology names the
    // control by the label's text, whatever language that text is in, and
    // reads the two together.
    const std::pair<QLabel *, QWidget *> pairs[] = {
        {bitRateLabel, bitRateBox},   {maxBitRateLabel, maxBitRateBox}, {modeLabel, modeBox},
        {emphasisLabel, emphasisBox}, {priorityLabel, priorityBox},     {vbrQualityLabel, vbrQualitySlider},
    };
    // The check boxes and the button are absent because they carry their own captions.
    for (const auto &[label, control] : pairs)
        label->setBuddy(control);
}

// Fills bindings_ first and connects the signals last, since the slots search bindings_. The
// lambdas capture `this` or the control's pointer, and both last as long as the dialog does.
void Tsettings::bindControls()
{
    // The returned function holds its own copies of the pointer and of `value`, so it outlives
    // this local helper.
    const auto showNumber = [](QComboBox *list, const std::function<int()> &value) {
        return [list, value] { list->setCurrentIndex(itemOfNumber(*list, value())); };
    };
    const auto showBox = [](QCheckBox *box, const std::function<bool()> &value) {
        return [box, value] { box->setChecked(value()); };
    };
    bindings_ = {
        {bitRateBox, [this] { gogo_.SetBitRate(bitRateBox->currentText().toInt()); },
         showNumber(bitRateBox, [this] { return gogo_.BitRate(); })},
        // Straight into the range object: the component does not check it.
        {maxBitRateBox, [this] { gogo_.VBRBitrate()->High = maxBitRateBox->currentText().toInt(); },
         showNumber(maxBitRateBox, [this] { return gogo_.VBRBitrate()->High; })},
        {modeBox, [this] { gogo_.SetEncodeType(TGogoTea::TEncodeType(modeBox->currentIndex())); },
         [this] { modeBox->setCurrentIndex(gogo_.EncodeType()); }},
        {emphasisBox, [this] { gogo_.SetEmphasis(TGogoTea::TEmphasis(emphasisBox->currentIndex())); },
         [this] { emphasisBox->setCurrentIndex(gogo_.Emphasis()); }},
        {priorityBox, [this] { gogo_.SetPriority(priorities[priorityBox->currentIndex()].priority); },
         [this] {
             // Searches by priority, not by index: tpIdle is found in the third row and selects
             // index 2. A priority missing from the table clears the selection with -1.
             const auto *item = std::find_if(std::begin(priorities), std::end(priorities),
                                             [this](const PriorityItem &p) { return p.priority == gogo_.Priority(); });
             priorityBox->setCurrentIndex(item == std::end(priorities) ? -1 : int(item - std::begin(priorities)));
         }},
        {vbrQualitySlider, [this] { gogo_.SetVBRLevel(vbrQualitySlider->value()); },
         [this] { vbrQualitySlider->setValue(gogo_.VBRLevel()); }},
        // UseVBR first: the range follows only a setting the component took,
        // so the two never disagree.
        {vbrBox,
         [this] {
             gogo_.SetUseVBR(vbrBox->isChecked());
             gogo_.VBRBitrate()->Enabled = vbrBox->isChecked();
         },
         showBox(vbrBox, [this] { return gogo_.UseVBR(); })},
        {lowPassBox, [this] { gogo_.SetUseLPF(lowPassBox->isChecked()); },
         showBox(lowPassBox, [this] { return gogo_.UseLPF(); })},
        {psychoAcousticsBox, [this] { gogo_.SetUsePsyAnalize(psychoAcousticsBox->isChecked()); },
         showBox(psychoAcousticsBox, [this] { return gogo_.UsePsyAnalize(); })},
    };

    // currentIndexChanged and valueChanged also fire when code sets the value, which is why the
    // show functions run under a QSignalBlocker.
    connect(bitRateBox, &QComboBox::currentIndexChanged, this, &Tsettings::ComboBox2Change);
    connect(maxBitRateBox, &QComboBox::currentIndexChanged, this, &Tsettings::ComboBox3Change);
    connect(modeBox, &QComboBox::currentIndexChanged, this, &Tsettings::ComboBox4Change);
    connect(emphasisBox, &QComboBox::currentIndexChanged, this, &Tsettings::ComboBox1Change);
    connect(priorityBox, &QComboBox::currentIndexChanged, this, &Tsettings::ComboBox5Change);
    connect(vbrQualitySlider, &QSlider::valueChanged, this, &Tsettings::TrackBar1Change);
    // clicked, unlike toggled, is not sent by setChecked, so showing a value in a check box does
    // not write it back.
    connect(vbrBox, &QCheckBox::clicked, this, &Tsettings::CheckBox6Click);
    connect(lowPassBox, &QCheckBox::clicked, this, &Tsettings::CheckBox1Click);
    connect(psychoAcousticsBox, &QCheckBox::clicked, this, &Tsettings::CheckBox2Click);
    connect(okButton, &QPushButton::clicked, this, &Tsettings::FlatButton1Click);
}

// Defined here because destroying the vector needs the complete Binding, which the header only
// declares.
Tsettings::~Tsettings() = default;

// Shows what the encoder holds, so the dialog never claims a setting the
// encoder does not use; writes nothing.
void Tsettings::FormCreate()
{
    for (const Binding &b : bindings_) {
        // Lives for one turn of the loop, so a control's signals work again as soon as its value
        // is shown.
        const QSignalBlocker blocker(b.control);
        b.show();
    }
}

// `control` must be one of the nine bound controls, because the search result is used without a
// test for the end. The reference stays valid as bindings_ is filled once.
const Tsettings::Binding &Tsettings::binding(const QWidget *control) const
{
    return *std::find_if(bindings_.begin(), bindings_.end(),
                         [control](const Binding &b) { return b.control == control; });
}

// Without a selection the index is -1, which would read in front of the priorities array, and the
// empty text would become bit rate 0. The cast gives null for the slider and the check boxes, so
// they go straight on to the write.
void Tsettings::write(const Binding &b)
{
    // A list without a selection has nothing to write.
    if (const auto *list = qobject_cast<const QComboBox *>(b.control); list && list->currentIndex() < 0)
        return;
    // If the component holds 128 and refuses 320, the box returns to 128. Without the blocker that
    // step back would signal a change and start another write.
    if (!platform::runReported([&] { b.apply(); })) {
        const QSignalBlocker blocker(b.control);
        b.show();
    }
}

// The numbers in the slot names follow the object names given in buildControls, not the order on
// screen: ComboBox2 is the bit rate box.
void Tsettings::ComboBox2Change()
{
    write(binding(bitRateBox));
}

void Tsettings::ComboBox3Change()
{
    write(binding(maxBitRateBox));
}

// The box's index becomes the enum value, so "Joint Stereo" writes 2.
void Tsettings::ComboBox4Change()
{
    write(binding(modeBox));
}

void Tsettings::ComboBox1Change()
{
    write(binding(emphasisBox));
}

// Goes through the table: "Idle" at index 2 writes tpIdle.
void Tsettings::ComboBox5Change()
{
    write(binding(priorityBox));
}

// A slider tracks by default, so dragging it writes each level it passes and not just the last.
void Tsettings::TrackBar1Change()
{
    write(binding(vbrQualitySlider));
}

// One click sets two things, the VBR switch and then the range's Enabled flag.
void Tsettings::CheckBox6Click()
{
    write(binding(vbrBox));
}

void Tsettings::CheckBox1Click()
{
    write(binding(lowPassBox));
}

void Tsettings::CheckBox2Click()
{
    write(binding(psychoAcousticsBox));
}

// Hides the dialog without destroying it, so the controls and bindings remain for the next time it
// is shown.
void Tsettings::FlatButton1Click()
{
    hide();
}
