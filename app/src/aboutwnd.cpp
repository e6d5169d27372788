#include "aboutwnd.h"

#include "MainForm.h"
#include "MainLayout.h"
#include "MakerInfo.h"

#include "ComponentTree.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace {

// The outer 299 by 220 less the frame the window manager draws.
constexpr QSize clientSize{291, 186};
constexpr QPoint windowPosition{359, 285};

QLabel *label(QWidget *parent, const char *name, const QString &text, QPoint at)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(at);
    label->adjustSize();
    return label;
}

}  // namespace

Tabout::Tabout(QWidget *parent) : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("about"));
    setWindowTitle(QStringLiteral("About Lumiq MP3 Encoder"));
    const QIcon icon(QStringLiteral(":/icons/wavforge.svg"));
    setWindowIcon(icon);
    setFont(pixelFont(MainLayout::windowFontPixels));
    // A sizeable border: the size is where it starts.
    resize(clientSize);
    move(windowPosition);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(8, 16, 32, 32);
    Image1->setPixmap(icon.pixmap(QSize(32, 32), devicePixelRatioF()));

    Label1 = label(this, "Label1", QStringLiteral("Lumiq MP3 Encoder 1.30"), {64, 16});
    Label2 = label(this, "Label2", QStringLiteral("WAV to MP3 converter for Windows"), {64, 32});
    Label3 = label(this, "Label3", QStringLiteral("Build: 180103"), {64, 48});

    // Raised inner and lowered outer bevel: an etched frame.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 72, 273, 81);
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setMidLineWidth(0);
    Label4 = label(Panel1, "Label4", MakerInfo::copyright, {16, 8});
    Label5 = label(Panel1, "Label5", QStringLiteral("Home Page: ") + MakerInfo::homePage, {16, 32});
    Label6 = label(Panel1, "Label6", QStringLiteral("E-mail: ") + MakerInfo::supportMail, {16, 56});

    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(112, 160, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &Tabout::FlatButton1Click);
    platform::ComponentTree::addWindow(this);
}

Tabout::~Tabout()
{
    platform::ComponentTree::removeWindow(this);
}

void Tabout::FlatButton1Click()
{
    close();
}
