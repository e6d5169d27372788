#include "language.h"

#include "LanguageFolder.h"

#include "ComponentTree.h"
#include "ErrorReport.h"
#include "Lang.h"

#include <PixelFont.h>

#include <QComboBox>
#include <QPushButton>

#include <stdexcept>

namespace {

// The form's outer size is 260 x 147 on a frame with 4-pixel borders and a
// 19-pixel caption bar; Qt places the client area.
constexpr QPoint windowPosition(423, 237);
constexpr QSize clientSize(252, 120);
constexpr int fontPixels = 11;
constexpr int32_t noLanguage = 999;

// The framework's list error for a position the list does not have.
[[noreturn]] void throwListIndexError(int32_t index)
{
    throw std::out_of_range(QStringLiteral("List index out of bounds (%1)").arg(index).toStdString());
}

}  // namespace

Tlangdlg::Tlangdlg(TLanguage &language, const QString &path, int32_t &storedLanguage, const QString &programFolder,
                   QWidget *parent)
    : QWidget(parent, Qt::Dialog)
    , languageBox(new QComboBox(this))
    , okButton(new QPushButton(QStringLiteral("Select "), this))
    , language_(language)
    , path_(path)
    , storedLanguage_(storedLanguage)
    , programFolder_(programFolder.endsWith(u'/') ? programFolder : programFolder + u'/')
{
    setObjectName(QStringLiteral("langdlg"));
    setWindowTitle(QStringLiteral("Select language"));
    setFont(pixelFont(fontPixels));
    move(windowPosition);
    setFixedSize(clientSize);

    languageBox->setObjectName(QStringLiteral("ComboBox1"));
    languageBox->setGeometry(16, 32, 217, 21);
    okButton->setObjectName(QStringLiteral("Button1"));
    okButton->setGeometry(160, 64, 75, 25);
    setTabOrder(languageBox, okButton);
    connect(okButton, &QPushButton::clicked, this, [this] { platform::runReported([this] { Button1Click(); }); });
    platform::ComponentTree::addWindow(this);

    platform::runReported([this] { FormCreate(); });
}

Tlangdlg::~Tlangdlg()
{
    platform::ComponentTree::removeWindow(this);
}

QString Tlangdlg::LanguageFileName(const QString &name) const
{
    const QString fileName = LanguageFolder::lowerAsciiLetters(name) + QStringLiteral(".lng");
    return programFolder_ + LanguageFolder::caseInsensitiveEntry(programFolder_, fileName);
}

void Tlangdlg::FormCreate()
{
    languageBox->clear();
    // The separator is always inserted; a doubled "/" reads as one.
    languageBox->addItems(LanguageFolder::languageNames(path_ + u'/'));
    // Nothing is selected until the user picks, whatever is applied here.
    languageBox->setCurrentIndex(-1);
    if (storedLanguage_ == noLanguage)
        return;
    if (storedLanguage_ < 0 || storedLanguage_ >= languageBox->count())
        throwListIndexError(storedLanguage_);
    language_.SetLanguageFile(LanguageFileName(languageBox->itemText(storedLanguage_)));
    language_.Translate();
}

void Tlangdlg::Button1Click()
{
    const int picked = languageBox->currentIndex();
    if (picked >= 0) {
        language_.SetLanguageFile(LanguageFileName(languageBox->itemText(picked)));
        // A failing translation leaves the dialog open and the stored
        // position as it was.
        language_.Translate();
        storedLanguage_ = picked;
    }
    hide();
}
