#include "LDUnit.h"

#include "BatchConversion.h"
#include "CappedList.h"
#include "CaptionedToolBar.h"
#include "CaptionedToolButton.h"
#include "FileIntake.h"
#include "FileList.h"
#include "FileListView.h"
#include "MainForm.h"
#include "MainLayout.h"
#include "MenuBarKeys.h"
#include "OpenDialog.h"
#include "OutputDialog.h"
#include "Startup.h"
#include "StatusPanels.h"
#include "WavSources.h"

#include "ComponentTree.h"
#include "DesktopSession.h"
#include "ErrorReport.h"
#include "GogoTea.h"
#include "HelpSystem.h"
#include "Lang.h"
#include "MakerInfo.h"
#include "MessageBoxes.h"
#include "Processors.h"
#include "ProgramFolder.h"
#include "pvlUrl.h"

#include <SideBarMenu.h>

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenuBar>
#include <QScreen>

TSettingsRecord config;

namespace {

// The encoder settings the form stores for `gogo` where they differ from
// the component's own defaults: the form adds the two newer units.
void setFormProperties(TGogoTea &gogo)
{
    gogo.SetOptimization({TGogoTea::_USE_MMX, TGogoTea::_USE_3DNOW, TGogoTea::_USE_KNI, TGogoTea::_USE_EX_3DNOW,
                          TGogoTea::_USE_SPC1, TGogoTea::_USE_SPC2});
}

// The caption keys the form stores for `Language1`, in their order, and
// after them those of the output dialog.
void setFormProperties(TLanguage &language)
{
    language.SetProperties({
        QStringLiteral("main.caption"),
        QStringLiteral("main.toolbutton1.caption"),
        QStringLiteral("main.toolbutton2.caption"),
        QStringLiteral("main.toolbutton4.caption"),
        QStringLiteral("main.toolbutton5.caption"),
        QStringLiteral("main.toolbutton7.caption"),
        QStringLiteral("main.file1.caption"),
        QStringLiteral("main.conversion1.caption"),
        QStringLiteral("main.options1.caption"),
        QStringLiteral("main.help1.caption"),
        QStringLiteral("main.addfile2.caption"),
        QStringLiteral("main.removefile1.caption"),
        QStringLiteral("main.clearfilelist1.caption"),
        QStringLiteral("main.exit1.caption"),
        QStringLiteral("main.conver1.caption"),
        QStringLiteral("main.stopconversion1.caption"),
        QStringLiteral("main.configure1.caption"),
        QStringLiteral("main.language2.caption"),
        QStringLiteral("main.output1.caption"),
        QStringLiteral("main.contents1.caption"),
        QStringLiteral("main.homepage1.caption"),
        QStringLiteral("main.echsupport1.caption"),
        QStringLiteral("main.lumiqsoftwareproducts1.caption"),
        QStringLiteral("main.about1.caption"),
        QStringLiteral("main.addfile1.caption"),
        QStringLiteral("main.deletefile1.caption"),
        QStringLiteral("main.clearall1.caption"),
        QStringLiteral("main.convert1.caption"),
        // The output dialog, found by its form name.
        QStringLiteral("outputdlg.caption"),
        QStringLiteral("outputdlg.groupbox1.caption"),
        QStringLiteral("outputdlg.radiobutton1.caption"),
        QStringLiteral("outputdlg.radiobutton2.caption"),
        QStringLiteral("outputdlg.button3.caption"),
        QStringLiteral("outputdlg.checkbox1.caption"),
        QStringLiteral("outputdlg.groupbox2.caption"),
        QStringLiteral("outputdlg.label3.caption"),
        QStringLiteral("outputdlg.label4.caption"),
        QStringLiteral("outputdlg.groupbox3.caption"),
        QStringLiteral("outputdlg.radiobutton3.caption"),
        QStringLiteral("outputdlg.radiobutton4.caption"),
        QStringLiteral("outputdlg.radiobutton5.caption"),
        QStringLiteral("outputdlg.button1.caption"),
        QStringLiteral("outputdlg.button2.caption"),
        QStringLiteral("outputdlg.button4.caption"),
    });
    language.SetSeparator(QStringLiteral(","));
}

// Binds a command of the form to its handler; what the handler throws is
// reported before it could reach Qt's frames.
template <class Sender, class Signal>
void bindCommand(Tmain &window, Sender *sender, Signal signal, void (Tmain::*handler)())
{
    QObject::connect(sender, signal, &window,
                     [&window, handler] { platform::runReported([&] { (window.*handler)(); }); });
}

// The dialogs are shown without blocking, so the main window keeps taking
// commands (the options can change while a batch runs).
void showBeside(QWidget *dialog)
{
    if (!dialog)
        return;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

// One box for all the entries of the added folders that were left out; a
// long list is cut short.
void reportSkipped(QWidget *window, const QStringList &skipped)
{
    if (skipped.isEmpty())
        return;
    QStringList shown;
    for (const QString &path : skipped)
        shown << CappedList::elideMiddle(path);
    CappedList::show(window, QStringLiteral("Skipped, as no readable WAV files:"), shown, skipped, applicationTitle,
                     platform::MessageIcon::Warning);
}

// What an adding left out: the skipped entries first, then the named file
// that stopped it, for the error report.
void reportIntake(QWidget *window, const FileIntake::Outcome &outcome)
{
    reportSkipped(window, outcome.skipped);
    if (outcome.failed)
        throw EFOpenError(outcome.failedPath, outcome.failedError);
}

}  // namespace

Tmain::Tmain(QWidget *parent)
    : QMainWindow(parent)
    , form_(std::make_unique<MainForm>(*this))
    , chooseFiles_(chooseWavFiles)
{
    gogo_ = new TGogoTea(this);
    gogo_->setObjectName(QStringLiteral("gogo"));
    setFormProperties(*gogo_);
    gogo_->OnProgress = [this](TGogoTea *sender, int now, int all) {
        platform::runReported([&] { gogoProgress(sender, now, all); });
    };
    gogo_->OnError = [this](TGogoTea *sender, int code) { platform::runReported([&] { gogoError(sender, code); }); };
    gogo_->OnFinish = [this](TGogoTea *sender, bool aborted) {
        platform::runReported([&] { gogoFinish(sender, aborted); });
    };

    Language1_ = new TLanguage(this);
    Language1_->setObjectName(QStringLiteral("Language1"));
    setFormProperties(*Language1_);

    // The form stores neither of its properties.
    url_ = new TpvlUrl(this);
    url_->setObjectName(QStringLiteral("url"));

    files_ = std::make_unique<FileList>(*form_->files);
    intake_ = new FileIntake(this);
    intake_->setObjectName(QStringLiteral("intake"));
    desktop_ = std::make_unique<platform::DesktopSession>(platform::DesktopIdentity{
        QStringLiteral("org.wavforge.Wavforge"), applicationTitle, QStringLiteral("wavforge")});
    batch_ = std::make_unique<BatchConversion>(*files_, *gogo_, *form_->progressBar, *form_->statusPanels, *this,
                                               *desktop_, config.output);
    output_ = std::make_unique<OutputDialog>(config.output, [this]() -> std::optional<OutputDialog::Example> {
        const int row = files_->currentRow();
        if (row < 0)
            return std::nullopt;
        return OutputDialog::Example{files_->sourcePath(row), files_->subfolder(row)};
    });
    bindHandlers();
    new MenuBarKeys(*menuBar());
    platform::ComponentTree::addWindow(this);

    // What escapes the create handler is reported; the window stays.
    platform::runReported([this] { FormCreate(); });
}

Tmain::~Tmain()
{
    platform::ComponentTree::removeWindow(this);
}

void Tmain::bindHandlers()
{
    MainForm &f = *form_;
    bindCommand(*this, f.addFilesButton, &QToolButton::clicked, &Tmain::AddFiles);
    bindCommand(*this, f.deleteButton, &QToolButton::clicked, &Tmain::delete_);
    bindCommand(*this, f.convertButton, &QToolButton::clicked, &Tmain::Convert);
    bindCommand(*this, f.stopButton, &QToolButton::clicked, &Tmain::Cancel);
    bindCommand(*this, f.settingsButton, &QToolButton::clicked, &Tmain::setpanel);

    bindCommand(*this, f.addFilesAction, &QAction::triggered, &Tmain::AddFiles);
    bindCommand(*this, f.removeFileAction, &QAction::triggered, &Tmain::delete_);
    bindCommand(*this, f.clearListAction, &QAction::triggered, &Tmain::Clear);
    bindCommand(*this, f.exitAction, &QAction::triggered, &Tmain::Exit1Click);
    bindCommand(*this, f.convertAction, &QAction::triggered, &Tmain::Convert);
    bindCommand(*this, f.stopAction, &QAction::triggered, &Tmain::Cancel);
    bindCommand(*this, f.configureAction, &QAction::triggered, &Tmain::setpanel);
    bindCommand(*this, f.languageAction, &QAction::triggered, &Tmain::Language2Click);
    bindCommand(*this, f.outputAction, &QAction::triggered, &Tmain::showOutputDialog);
    bindCommand(*this, f.contentsAction, &QAction::triggered, &Tmain::Contents1Click);
    bindCommand(*this, f.homePageAction, &QAction::triggered, &Tmain::HomePage1Click);
    bindCommand(*this, f.techSupportAction, &QAction::triggered, &Tmain::echSupport1Click);
    bindCommand(*this, f.recorderAction, &QAction::triggered, &Tmain::SonaroMP3Recorder1Click);
    bindCommand(*this, f.wavforgeAction, &QAction::triggered, &Tmain::HomePage1Click);
    bindCommand(*this, f.aboutAction, &QAction::triggered, &Tmain::About1Click);

    bindCommand(*this, f.popupAddFilesAction, &QAction::triggered, &Tmain::AddFiles);
    bindCommand(*this, f.popupDeleteAction, &QAction::triggered, &Tmain::delete_);
    bindCommand(*this, f.popupClearAction, &QAction::triggered, &Tmain::Clear);
    bindCommand(*this, f.popupConvertAction, &QAction::triggered, &Tmain::Convert);

    connect(f.files, &QWidget::customContextMenuRequested, this,
            [&f](const QPoint &at) { f.popupMenu->popup(f.files->viewport()->mapToGlobal(at)); });
    connect(f.files, &FileListView::namesDropped, intake_, &FileIntake::enqueue);
    connect(intake_, &FileIntake::rowsRead, this, [this](const QList<FileRow> &rows) { files_->append(rows); });
    connect(intake_, &FileIntake::finished, this, [this](const FileIntake::Outcome &outcome) {
        platform::runReported([&] { reportIntake(this, outcome); });
    });
}

void Tmain::FormCreate()
{
    LoadSettings(config);
    // One file on every processor the program may run on, unless a number is stored.
    gogo_->SetProcessors(config.processors > 0 ? config.processors : usableProcessors());
    QPalette palette = form_->toolBar->palette();
    palette.setColor(QPalette::Window, MainLayout::toolBarColor);
    palette.setColor(QPalette::Button, MainLayout::toolBarColor);
    form_->toolBar->setPalette(palette);
    const QString helpFile = platform::programFolder() + QStringLiteral("wavforge.chm");
    qApp->setProperty("HelpFile", helpFile);
    HelpFile = helpFile;
}

void Tmain::FormClose()
{
    SaveSettings(config);
}

void Tmain::closeEvent(QCloseEvent *event)
{
    platform::runReported([this] { FormClose(); });
    event->accept();
    emit closed();
}

void Tmain::addNames(const QStringList &names)
{
    reportIntake(this, FileIntake::read(
                           names, [this](const QList<FileRow> &rows) { files_->append(rows); }, [] { return false; }));
}

void Tmain::setFileChooser(FileChooser chooser)
{
    chooseFiles_ = std::move(chooser);
}

void Tmain::showCentred()
{
    if (const QScreen *screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
}

void Tmain::AddFiles()
{
    const QStringList chosen = WavSources::fromDialog(chooseFiles_(this));
    // Behind a drop still being read, so the rows keep the order of the addings.
    if (intake_->busy())
        intake_->enqueue(chosen);
    else
        files_->add(chosen);
}

void Tmain::delete_()
{
    files_->deleteSelected();
}

void Tmain::Clear()
{
    // A drop still being read is part of what is cleared.
    intake_->cancel();
    files_->clear();
}

void Tmain::Convert()
{
    batch_->Convert();
}

void Tmain::Cancel()
{
    batch_->Cancel();
}

void Tmain::setSettingsWindow(QWidget *settings)
{
    settings_ = settings;
}

void Tmain::setpanel()
{
    showBeside(settings_);
}

// The language dialog and the about box are found by their form names, as
// every window is.
void Tmain::Language2Click()
{
    showBeside(qobject_cast<QWidget *>(platform::ComponentTree::window(QStringLiteral("langdlg"))));
}

void Tmain::showOutputDialog()
{
    showBeside(output_.get());
}

void Tmain::Contents1Click()
{
    platform::helpSystem().RequestContents();
}

// The links look at no result: a browser that cannot be started throws to the
// error report, no registered browser does nothing.
void Tmain::openLink(const QString &address)
{
    url_->SetUrl(address);
    url_->OpenInBrowser();
}

void Tmain::HomePage1Click()
{
    openLink(MakerInfo::homePage);
}

// The recorder has no page of its own here: the same home page.
void Tmain::SonaroMP3Recorder1Click()
{
    openLink(MakerInfo::homePage);
}

// The mail link goes to the web browser like the other links.
void Tmain::echSupport1Click()
{
    openLink(QStringLiteral("mailto:") + MakerInfo::supportMail);
}

void Tmain::About1Click()
{
    showBeside(qobject_cast<QWidget *>(platform::ComponentTree::window(QStringLiteral("about"))));
}

void Tmain::gogoProgress(TGogoTea *, int nowFrames, int AllFrames)
{
    batch_->gogoProgress(nowFrames, AllFrames);
}

void Tmain::gogoError(TGogoTea *, int ErrorCode)
{
    batch_->gogoError(ErrorCode);
}

void Tmain::gogoFinish(TGogoTea *, bool IsAborted)
{
    batch_->gogoFinish(IsAborted);
}

void Tmain::Exit1Click()
{
    close();
}
