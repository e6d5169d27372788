#pragma once

// The main window's components as its form data describes them: created,
// named, captioned and placed, but not yet bound to any handler. Every named
// component is a child of the window, so the component tree finds it.

#include <PixelFont.h>

class CaptionedToolBar;
class CaptionedToolButton;
class FileListView;
class FlatProgressBar;
class QAction;
class QMainWindow;
class SideBarMenu;
class StatusPanels;

class MainForm {
public:
    explicit MainForm(QMainWindow &window);

    CaptionedToolBar *toolBar;
    CaptionedToolButton *addFilesButton, *deleteButton, *convertButton, *stopButton, *settingsButton;
    FlatProgressBar *progressBar;
    FileListView *files;
    StatusPanels *statusPanels;
    SideBarMenu *popupMenu;

    // File
    QAction *addFilesAction, *removeFileAction, *clearListAction, *exitAction;
    // Action
    QAction *convertAction, *stopAction;
    // Options
    QAction *configureAction, *languageAction, *outputAction;
    // Help, and its products submenu
    QAction *contentsAction, *homePageAction, *techSupportAction, *recorderAction, *wavforgeAction, *aboutAction;
    // Popup
    QAction *popupAddFilesAction, *popupDeleteAction, *popupClearAction, *popupConvertAction;

private:
    void createToolBar(QWidget &client);
    void createMenus(QMainWindow &window);
    void createPopup(QWidget &window);
};
