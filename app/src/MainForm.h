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

    CaptionedToolBar *ToolBar2;
    CaptionedToolButton *ToolButton1, *ToolButton2, *ToolButton4, *ToolButton5, *ToolButton7;
    FlatProgressBar *ProgressBar1;
    FileListView *files;
    StatusPanels *StatusBar1;
    SideBarMenu *BcBarPopupMenu1;

    // File
    QAction *AddFile2, *RemoveFile1, *ClearFileList1, *Exit1;
    // Action
    QAction *Conver1, *Stopconversion1;
    // Options
    QAction *Configure1, *Language2;
    // Help, and its products submenu
    QAction *Contents1, *HomePage1, *echSupport1, *SonaroMP3Recorder1, *Wavforge1, *About1;
    // Popup
    QAction *AddFile1, *DeleteFile1, *ClearAll1, *Convert1;

private:
    void createToolBar(QWidget &client);
    void createMenus(QMainWindow &window);
    void createPopup(QWidget &window);
};
