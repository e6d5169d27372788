/*
 * Builds the main window's widgets and menus and leaves pointers to them in the form's fields. The
 * constructor places the tool bar, progress bar, file list and status panels at fixed positions on
 * one client widget, then fills the menu bar and the popup menu. No signal is connected here:
 * Tmain creates the form first and later binds buttons and actions through those fields. The parts
 * held in fields get object names, many of which recur in lower case in the caption keys
 * LDUnit.cpp gives to TLanguage, such as AddFile2 in main.addfile2.caption.
 */
#include "MainForm.h"

#include "CaptionedToolBar.h"
#include "CaptionedToolButton.h"
#include "FileListView.h"
#include "MainLayout.h"
#include "StatusPanels.h"

#include <FlatProgressBar.h>
#include <SideBarMenu.h>

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>

namespace {

// The tool-bar pictures by their index in the form's image list.
const char *const imageList[] = {":/toolbar/add-files.svg", ":/toolbar/stop.svg", ":/toolbar/settings.svg",
                                 ":/toolbar/convert.svg", ":/toolbar/delete.svg"};

// Returns the pointer with its own type, so a part can be created, named and stored in one
// expression.
template <class T>
T *named(T *object, const char *name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

QAction *addItem(QMenu &menu, const char *name, const QString &caption, QWidget &owner)
{
    // The window owns the action, since QMenu::addAction() does not take over an action made
    // elsewhere.
    auto *action = named(new QAction(caption, &owner), name);
    menu.addAction(action);
    return action;
}

void addSeparator(QMenu &menu, const char *name)
{
    menu.addSeparator()->setObjectName(QLatin1String(name));
}

// Every drop-down of the main menu, submenus included, carries the "Lumiq" bar.
SideBarMenu *newDropDown(const char *name, const QString &title, QWidget &owner)
{
    auto *menu = named(new SideBarMenu(title, &owner), name);
    // A menu is a window of its own, and Qt does not pass a parent's font on to windows, so it is
    // set again here.
    menu->setFont(pixelFont(MainLayout::windowFontPixels));
    menu->setSideBar(QStringLiteral("Lumiq"), pixelFont(MainLayout::mainMenuBarFontPixels, true),
                     MainLayout::sideBarText, MainLayout::sideBarFrom, MainLayout::sideBarTo,
                     MainLayout::mainMenuBarWidth, MainLayout::mainMenuBarSpacing);
    return menu;
}

SideBarMenu *addDropDown(QMenuBar &bar, const char *name, const QString &title, QWidget &owner)
{
    SideBarMenu *menu = newDropDown(name, title, owner);
    // The bar shows the menu but does not own it; the menu lives as long as the owner it was
    // created with.
    bar.addMenu(menu);
    return menu;
}

}  // namespace

// Runs while Tmain is still initialising its members, so the window may be used here only as the
// QMainWindow it already is.
MainForm::MainForm(QMainWindow &window)
{
    window.setObjectName(QStringLiteral("main"));
    window.setWindowTitle(QStringLiteral("Lumiq MP3 encoder"));
    window.setWindowIcon(QIcon(QStringLiteral(":/icons/wavforge.svg")));
    window.setFont(pixelFont(MainLayout::windowFontPixels));

    auto *client = new QWidget(&window);
    // There is no layout: the parts below are placed by coordinates within this widget, which
    // therefore must not change its size.
    client->setFixedSize(MainLayout::clientArea);
    window.setCentralWidget(client);

    createToolBar(*client);

    progressBar = named(new FlatProgressBar(client), "ProgressBar1");
    progressBar->setGeometry(MainLayout::progressBar);
    progressBar->setBorderColor(MainLayout::progressBorder);
    progressBar->setRange(0, 100);
    // For assistive technology; the parts without a caption of their own have
    // fixed names, the tool buttons are named by their captions.
    progressBar->setAccessibleName(QStringLiteral("Conversion progress"));

    files = named(new FileListView(client), "files");
    files->setGeometry(MainLayout::fileList);
    files->setAccessibleName(QStringLiteral("File list"));

    statusPanels = named(new StatusPanels(client), "StatusBar1");
    statusPanels->setGeometry(MainLayout::statusBar);
    statusPanels->setAccessibleName(QStringLiteral("Status bar"));

    // The menus have to be filled before the window's size is fixed below, because the height
    // added for the menu bar is its size hint, which depends on its entries.
    createMenus(window);
    createPopup(window);

    // A fixed single-line border: the client area and the menu bar, no more.
    window.setFixedSize(MainLayout::clientArea.width(),
                        MainLayout::clientArea.height() + window.menuBar()->sizeHint().height());
}

void MainForm::createToolBar(QWidget &client)
{
    toolBar = named(new CaptionedToolBar(&client), "ToolBar2");
    toolBar->setGeometry(MainLayout::toolBar);
    toolBar->setFrameStyle(QFrame::Panel | QFrame::Raised);
    toolBar->setLineWidth(MainLayout::toolBarBorder);
    // A child widget does not paint its own background by default; with this on, the Window colour
    // that Tmain::FormCreate() puts in the palette shows.
    toolBar->setAutoFillBackground(true);

    // The last argument is an index into imageList, 0 to 4, and is not the button's position:
    // Delete comes second but takes picture 4. The lambda uses toolBar, so the bar has to exist
    // first.
    const auto button = [&](const char *name, const QString &caption, const QString &hint, int image) {
        return named(toolBar->addButton(caption, hint, QIcon(QLatin1String(imageList[image]))), name);
    };
    addFilesButton = button("ToolButton1", QStringLiteral("Add Files"), QStringLiteral("Add files to list"), 0);
    deleteButton = button("ToolButton2", QStringLiteral("Delete"), QStringLiteral("Delete files from list"), 4);
    named(toolBar->addSeparator(), "ToolButton3");
    convertButton = button("ToolButton4", QStringLiteral("Covert"), QStringLiteral("Start conversion"), 3);
    stopButton = button("ToolButton5", QStringLiteral("Stop"), QStringLiteral("Stop Conversion"), 1);
    named(toolBar->addSeparator(), "ToolButton6");
    settingsButton = button("ToolButton7", QStringLiteral("Settings"), QStringLiteral("Open Settings window"), 2);
}

void MainForm::createMenus(QMainWindow &window)
{
    // The first call of menuBar() creates the bar, and the window owns it.
    QMenuBar &bar = *window.menuBar();
    bar.setObjectName(QStringLiteral("BcBarMainMenu1"));
    bar.setFont(pixelFont(MainLayout::windowFontPixels));

    SideBarMenu &file = *addDropDown(bar, "File1", QStringLiteral("File"), window);
    addFilesAction = addItem(file, "AddFile2", QStringLiteral("Add File(s)"), window);
    // An action's shortcut applies to the whole window by default, so Insert and Delete work with
    // the menu closed.
    addFilesAction->setShortcut(Qt::Key_Insert);
    removeFileAction = addItem(file, "RemoveFile1", QStringLiteral("Remove File"), window);
    removeFileAction->setShortcut(Qt::Key_Delete);
    clearListAction = addItem(file, "ClearFileList1", QStringLiteral("Clear File List"), window);
    addSeparator(file, "N3");
    exitAction = addItem(file, "Exit1", QStringLiteral("Exit"), window);

    SideBarMenu &action = *addDropDown(bar, "Conversion1", QStringLiteral("Action"), window);
    convertAction = addItem(action, "Conver1", QStringLiteral("Convert"), window);
    stopAction = addItem(action, "Stopconversion1", QStringLiteral("Stop conversion"), window);

    SideBarMenu &options = *addDropDown(bar, "Options1", QStringLiteral("Options"), window);
    configureAction = addItem(options, "Configure1", QStringLiteral("Configure..."), window);
    languageAction = addItem(options, "Language2", QStringLiteral("Language..."), window);
    outputAction = addItem(options, "Output1", QStringLiteral("Output..."), window);

    SideBarMenu &help = *addDropDown(bar, "Help1", QStringLiteral("Help"), window);
    contentsAction = addItem(help, "Contents1", QStringLiteral("Contents"), window);
    addSeparator(help, "N4");
    homePageAction = addItem(help, "HomePage1", QStringLiteral("Home Page"), window);
    techSupportAction = addItem(help, "echSupport1", QStringLiteral("Tech Support"), window);
    addSeparator(help, "N5");
    // Built with newDropDown() as it belongs inside Help, not on the bar; its place there, between
    // N5 and N1, comes from where addMenu() is called.
    SideBarMenu *products = newDropDown("LumiqSoftwareProducts1", QStringLiteral("Lumiq Software Products"), window);
    recorderAction = addItem(*products, "SonaroMP3Recorder1", QStringLiteral("Sonaro: MP3 Recorder"), window);
    // Tmain binds this to the same handler as Home Page, and the entry above opens that same
    // address through a handler of its own.
    wavforgeAction = addItem(*products, "Wavforge1", QStringLiteral("MP3 Encoder"), window);
    help.addMenu(products);
    addSeparator(help, "N1");
    aboutAction = addItem(help, "About1", QStringLiteral("About"), window);
}

void MainForm::createPopup(QWidget &window)
{
    // Belongs to no menu bar: Tmain pops it up where the file list asks for a context menu. The
    // window as parent settles its lifetime.
    popupMenu = named(new SideBarMenu(&window), "BcBarPopupMenu1");
    popupMenu->setFont(pixelFont(MainLayout::windowFontPixels));
    popupMenu->setSideBar(QStringLiteral("Actions..."), pixelFont(MainLayout::popupBarFontPixels, true),
                          MainLayout::sideBarText, MainLayout::sideBarFrom, MainLayout::sideBarTo,
                          MainLayout::popupBarWidth, MainLayout::popupBarSpacing);
    // These are separate actions from those in the menu bar, though bound to the same Tmain
    // handlers. Disabling or renaming one leaves its counterpart unchanged, so such a change has
    // to be made to both, and to the tool button as well where there is one.
    popupAddFilesAction = addItem(*popupMenu, "AddFile1", QStringLiteral("Add File"), window);
    popupDeleteAction = addItem(*popupMenu, "DeleteFile1", QStringLiteral("Delete File"), window);
    popupClearAction = addItem(*popupMenu, "ClearAll1", QStringLiteral("Clear All"), window);
    addSeparator(*popupMenu, "N6");
    popupConvertAction = addItem(*popupMenu, "Convert1", QStringLiteral("Convert"), window);
}
