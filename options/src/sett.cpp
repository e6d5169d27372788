#include "sett.h"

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

using ThreadPriorities::TThreadPriority;

namespace {

const QStringList bitRates = {"320", "256", "224", "192", "160", "128", "112",
                              "96",  "80",  "64",  "56",  "48",  "40",  "32"};
const QStringList maxBitRates = {"320", "256", "192", "160"};
// "Dual Cahnnel" as the window has always spelt it.
const QStringList modes = {"Mono", "Stereo", "Joint Stereo", "MsStereo", "Dual Cahnnel"};
const QStringList emphases = {"No Emphasis", "50/15ms", "CCIT"};

// The list keeps its alphabetical order; each item sets the priority it names.
struct PriorityItem {
    const char *text;
    TThreadPriority priority;
};
constexpr PriorityItem priorities[] = {
    {"Higher", ThreadPriorities::tpHigher},
    {"Highest", ThreadPriorities::tpHighest},
    {"Idle", ThreadPriorities::tpIdle},
    {"Lower", ThreadPriorities::tpLower},
    {"Lowest", ThreadPriorities::tpLowest},
    {"Normal", ThreadPriorities::tpNormal},
    {"Time Critical", ThreadPriorities::tpTimeCritical},
};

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

QComboBox *list(QWidget *parent, const char *name, const QStringList &items, QRect geometry)
{
    auto *widget = place<QComboBox>(parent, name, geometry);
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
    return list.findText(QString::number(number));
}

}  // namespace

// One control and the setting it writes: `apply` writes the control's state
// into the component, `show` puts the component's value into the control.
struct Tsettings::Binding {
    QWidget *control;
    std::function<void()> apply;
    std::function<void()> show;
};

Tsettings::Tsettings(TGogoTea &gogo, QWidget *parent) : QWidget(parent, Qt::Dialog), gogo_(gogo)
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

    Notebook1 = place<QStackedWidget>(this, "Notebook1", {0, 0, 265, 345});
    auto *page = new QWidget(Notebook1);
    page->setObjectName(QStringLiteral("mp3"));
    Notebook1->addWidget(page);
    GroupBox3 = place<QGroupBox>(page, "GroupBox3", {8, 10, 249, 327});
    GroupBox3->setTitle(QStringLiteral("  Options   "));

    QWidget *g = GroupBox3;
    Label2 = label(g, "Label2", QStringLiteral("BitRate"), {16, 37, 35, 13});
    Label4 = label(g, "Label4", QStringLiteral("Max\nBitRate"), {16, 60, 35, 26});
    Label3 = label(g, "Label3", QStringLiteral("VBR Quality"), {90, 196, 57, 13});
    Label8 = label(g, "Label8", QStringLiteral("Mode"), {16, 99, 27, 13});
    TrackBar1 = place<QSlider>(g, "TrackBar1", {10, 211, 231, 30});
    TrackBar1->setOrientation(Qt::Horizontal);
    TrackBar1->setRange(0, 9);
    TrackBar1->setTickInterval(1);
    TrackBar1->setPageStep(1);
    TrackBar1->setTickPosition(QSlider::TicksAbove);
    TrackBar1->setValue(4);
    ComboBox1 = list(g, "ComboBox1", emphases, {72, 128, 161, 21});
    Label1 = label(g, "Label1", QStringLiteral("Emphasis"), {16, 128, 45, 13});
    ComboBox5 = list(g, "ComboBox5", {}, {72, 160, 161, 21});
    for (const PriorityItem &item : priorities)
        ComboBox5->addItem(QLatin1String(item.text));
    Label5 = label(g, "Label5", QStringLiteral("Priority"), {16, 160, 31, 13});
    CheckBox1 = box(g, "CheckBox1", QStringLiteral("Use Low Pass Filter"), {16, 272, 153, 17});
    // "Analize" as the window has always spelt it.
    CheckBox2 = box(g, "CheckBox2", QStringLiteral("Use Psycho-Acoustics Analize"), {16, 296, 169, 17});
    CheckBox6 = box(g, "CheckBox6", QStringLiteral("Use Variable Bit Rate"), {16, 248, 129, 17});
    ComboBox2 = list(g, "ComboBox2", bitRates, {72, 32, 161, 21});
    ComboBox3 = list(g, "ComboBox3", maxBitRates, {72, 64, 161, 21});
    ComboBox4 = list(g, "ComboBox4", modes, {72, 96, 161, 21});
    Button1 = place<QPushButton>(this, "Button1", {184, 352, 75, 25});
    Button1->setText(QStringLiteral("Ok"));
    Button1->setAutoDefault(false);

    QWidget *const order[] = {TrackBar1, ComboBox1, ComboBox5, CheckBox1, CheckBox2,
                              CheckBox6, ComboBox2, ComboBox3, ComboBox4, Button1};
    for (auto it = std::begin(order); std::next(it) != std::end(order); ++it)
        setTabOrder(*it, *std::next(it));

    const auto showNumber = [](QComboBox *list, const std::function<int()> &value) {
        return [list, value] { list->setCurrentIndex(itemOfNumber(*list, value())); };
    };
    const auto showBox = [](QCheckBox *box, const std::function<bool()> &value) {
        return [box, value] { box->setChecked(value()); };
    };
    bindings_ = {
        {ComboBox2, [this] { gogo_.SetBitRate(ComboBox2->currentText().toInt()); },
         showNumber(ComboBox2, [this] { return gogo_.BitRate(); })},
        // Straight into the range object: the component does not check it.
        {ComboBox3, [this] { gogo_.VBRBitrate()->High = ComboBox3->currentText().toInt(); },
         showNumber(ComboBox3, [this] { return gogo_.VBRBitrate()->High; })},
        {ComboBox4, [this] { gogo_.SetEncodeType(TGogoTea::TEncodeType(ComboBox4->currentIndex())); },
         [this] { ComboBox4->setCurrentIndex(gogo_.EncodeType()); }},
        {ComboBox1, [this] { gogo_.SetEmphasis(TGogoTea::TEmphasis(ComboBox1->currentIndex())); },
         [this] { ComboBox1->setCurrentIndex(gogo_.Emphasis()); }},
        {ComboBox5, [this] { gogo_.SetPriority(priorities[ComboBox5->currentIndex()].priority); },
         [this] {
             const auto *item = std::find_if(std::begin(priorities), std::end(priorities),
                                             [this](const PriorityItem &p) { return p.priority == gogo_.Priority(); });
             ComboBox5->setCurrentIndex(item == std::end(priorities) ? -1 : int(item - std::begin(priorities)));
         }},
        {TrackBar1, [this] { gogo_.SetVBRLevel(TrackBar1->value()); },
         [this] { TrackBar1->setValue(gogo_.VBRLevel()); }},
        // UseVBR first: the range follows only a setting the component took,
        // so the two never disagree.
        {CheckBox6,
         [this] {
             gogo_.SetUseVBR(CheckBox6->isChecked());
             gogo_.VBRBitrate()->Enabled = CheckBox6->isChecked();
         },
         showBox(CheckBox6, [this] { return gogo_.UseVBR(); })},
        {CheckBox1, [this] { gogo_.SetUseLPF(CheckBox1->isChecked()); },
         showBox(CheckBox1, [this] { return gogo_.UseLPF(); })},
        {CheckBox2, [this] { gogo_.SetUsePsyAnalize(CheckBox2->isChecked()); },
         showBox(CheckBox2, [this] { return gogo_.UsePsyAnalize(); })},
    };

    connect(ComboBox2, &QComboBox::currentIndexChanged, this, &Tsettings::ComboBox2Change);
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, &Tsettings::ComboBox3Change);
    connect(ComboBox4, &QComboBox::currentIndexChanged, this, &Tsettings::ComboBox4Change);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &Tsettings::ComboBox1Change);
    connect(ComboBox5, &QComboBox::currentIndexChanged, this, &Tsettings::ComboBox5Change);
    connect(TrackBar1, &QSlider::valueChanged, this, &Tsettings::TrackBar1Change);
    connect(CheckBox6, &QCheckBox::clicked, this, &Tsettings::CheckBox6Click);
    connect(CheckBox1, &QCheckBox::clicked, this, &Tsettings::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::clicked, this, &Tsettings::CheckBox2Click);
    connect(Button1, &QPushButton::clicked, this, &Tsettings::FlatButton1Click);

    FormCreate();
}

Tsettings::~Tsettings() = default;

// Shows what the encoder holds, so the dialog never claims a setting the
// encoder does not use; writes nothing.
void Tsettings::FormCreate()
{
    for (const Binding &b : bindings_) {
        const QSignalBlocker blocker(b.control);
        b.show();
    }
}

const Tsettings::Binding &Tsettings::binding(const QWidget *control) const
{
    return *std::find_if(bindings_.begin(), bindings_.end(),
                         [control](const Binding &b) { return b.control == control; });
}

void Tsettings::write(const Binding &b)
{
    // A list without a selection has nothing to write.
    if (const auto *list = qobject_cast<const QComboBox *>(b.control); list && list->currentIndex() < 0)
        return;
    if (!platform::runReported([&] { b.apply(); })) {
        const QSignalBlocker blocker(b.control);
        b.show();
    }
}

void Tsettings::ComboBox2Change()
{
    write(binding(ComboBox2));
}

void Tsettings::ComboBox3Change()
{
    write(binding(ComboBox3));
}

void Tsettings::ComboBox4Change()
{
    write(binding(ComboBox4));
}

void Tsettings::ComboBox1Change()
{
    write(binding(ComboBox1));
}

void Tsettings::ComboBox5Change()
{
    write(binding(ComboBox5));
}

void Tsettings::TrackBar1Change()
{
    write(binding(TrackBar1));
}

void Tsettings::CheckBox6Click()
{
    write(binding(CheckBox6));
}

void Tsettings::CheckBox1Click()
{
    write(binding(CheckBox1));
}

void Tsettings::CheckBox2Click()
{
    write(binding(CheckBox2));
}

void Tsettings::FlatButton1Click()
{
    hide();
}
