#pragma once

// Tmain, the main window `main`: the tool bar, menus, file list, progress bar
// and status bar, and the handlers the form binds. The program-wide settings
// record `config` lives here too.

#include "utils.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

class TGogoTea;
class TLanguage;
class TpvlUrl;
namespace platform {
class DesktopSession;
}
class MainForm;
class FileList;
class FileIntake;
class BatchConversion;
class OutputDialog;

extern TSettingsRecord config;

class Tmain : public QMainWindow {
    Q_OBJECT
    Q_PROPERTY(QString HelpFile MEMBER HelpFile)
    Q_PROPERTY(int HelpContext MEMBER HelpContext)
    Q_PROPERTY(QString HelpKeyword MEMBER HelpKeyword)

public:
    // Creates the components, the encoder component among them (which throws
    // "Error loading GOGO.DLL" when the library cannot be loaded), then runs
    // FormCreate.
    explicit Tmain(QWidget *parent = nullptr);
    ~Tmain() override;

    TGogoTea &gogo() const { return *gogo_; }
    // The translation component: the window's 28 caption keys and
    // the output dialog's 16, separator ",".
    TLanguage &Language1() const { return *Language1_; }
    // The URL launcher the Help menu's links go through.
    TpvlUrl &url() const { return *url_; }

    // Adds named files and folders as the command line does, before it
    // returns; a drop adds them the same way, read on a thread of its own.
    void addNames(const QStringList &names);

    // What the open dialog returns; replaceable so that nothing blocks.
    using FileChooser = std::function<QStringList(QWidget *parent)>;
    void setFileChooser(FileChooser chooser);

    // Shows the window centred on its screen.
    void showCentred();

    // The options dialog that setpanel shows; the caller keeps it alive.
    void setSettingsWindow(QWidget *settings);
    // The output dialog of the Options menu's "Output...", the window's own.
    OutputDialog &outputDialog() const { return *output_; }

    QString HelpFile;
    int HelpContext = 1000;
    QString HelpKeyword = QStringLiteral("Main window");

public slots:
    void FormCreate();
    void FormClose();

    void AddFiles();
    void delete_();
    void Clear();

    void Convert();
    void Cancel();
    void setpanel();
    void Language2Click();
    void showOutputDialog();
    void Contents1Click();
    void HomePage1Click();
    void SonaroMP3Recorder1Click();
    void echSupport1Click();
    void About1Click();
    void gogoProgress(TGogoTea *Sender, int nowFrames, int AllFrames);
    void gogoFinish(TGogoTea *Sender, bool IsAborted);
    void gogoError(TGogoTea *Sender, int ErrorCode);

    void Exit1Click();

signals:
    // The window has closed: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void bindHandlers();
    void openLink(const QString &address);

    std::unique_ptr<MainForm> form_;
    TGogoTea *gogo_;
    TLanguage *Language1_;
    TpvlUrl *url_;
    std::unique_ptr<FileList> files_;
    FileIntake *intake_;
    std::unique_ptr<platform::DesktopSession> desktop_;
    std::unique_ptr<BatchConversion> batch_;
    std::unique_ptr<OutputDialog> output_;
    FileChooser chooseFiles_;
    QWidget *settings_ = nullptr;
};
