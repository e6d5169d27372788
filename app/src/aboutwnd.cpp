/*
 * Builds the about box from widgets at fixed pixel positions, with no layout. The constructor sets
 * the window's font, fills in the picture, the texts and the button, then registers the window
 * with the component tree; the destructor takes it out again. Qt's parent links own the widgets,
 * so nothing is deleted by hand.
 */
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

// The position is relative to `parent`. Without a layout nothing else sizes the label, so
// adjustSize() fits it to its text.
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
    // Set before the labels exist, because each one measures its text in the font inherited from
    // here.
    setFont(pixelFont(MainLayout::windowFontPixels));
    // A sizeable border: the size is where it starts.
    resize(clientSize);
    move(windowPosition);

    picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setGeometry(8, 16, 32, 32);
    // At a pixel ratio of 2 this asks for 64 by 64 device pixels, still shown as 32 by 32.
    picture->setPixmap(icon.pixmap(QSize(32, 32), devicePixelRatioF()));

    productLabel = label(this, "Label1", QStringLiteral("Lumiq MP3 Encoder 1.30"), {64, 16});
    descriptionLabel = label(this, "Label2", QStringLiteral("WAV to MP3 converter for Windows"), {64, 32});
    buildLabel = label(this, "Label3", QStringLiteral("Build: 180103"), {64, 48});

    // Raised inner and lowered outer bevel: an etched frame.
    makerPanel = new QFrame(this);
    makerPanel->setObjectName(QStringLiteral("Panel1"));
    makerPanel->setGeometry(8, 72, 273, 81);
    makerPanel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    makerPanel->setLineWidth(1);
    makerPanel->setMidLineWidth(0);
    // Panel coordinates: {16, 8} lands at (24, 80) in the window.
    copyrightLabel = label(makerPanel, "Label4", MakerInfo::copyright, {16, 8});
    homePageLabel = label(makerPanel, "Label5", QStringLiteral("Home Page: ") + MakerInfo::homePage, {16, 32});
    mailLabel = label(makerPanel, "Label6", QStringLiteral("E-mail: ") + MakerInfo::supportMail, {16, 56});

    okButton = new QPushButton(QStringLiteral("Ok"), this);
    okButton->setObjectName(QStringLiteral("Button1"));
    okButton->setGeometry(112, 160, 75, 25);
    connect(okButton, &QPushButton::clicked, this, &Tabout::FlatButton1Click);
    platform::ComponentTree::addWindow(this);
}

Tabout::~Tabout()
{
    platform::ComponentTree::removeWindow(this);
}

void Tabout::FlatButton1Click()
{
    // Without Qt::WA_DeleteOnClose this only hides the box, so it can be shown again.
    close();
}
