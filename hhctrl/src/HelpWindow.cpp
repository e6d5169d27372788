/*
 * Builds the help window and passes page requests between its panes. A choice in the contents,
 * index or search pane, like the Home button and the show calls, ends in showPage, which hands the
 * page browser a page of the current file or the default one. The browser's sourceChanged signal
 * then comes back through pageShown, so the contents tree follows links and Back and Forward too.
 * setHelpFile has to come before showContents and showContext, which use the file unchecked.
 */
#include "HelpWindow.h"

#include "ContentsTree.h"
#include "HelpUrl.h"
#include "IndexPane.h"
#include "PageBrowser.h"
#include "SearchPane.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace hhctrl {

namespace {

constexpr QSize kInitialSize(880, 600);
constexpr int kPaneWidth = 260;

}  // namespace

// The widgets start without a parent; the tabs, splitter and layouts adopt them, so Qt deletes
// them with the window.
HelpWindow::HelpWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , tabs_(new QTabWidget)
    , contents_(new ContentsTree)
    , index_(new IndexPane)
    , search_(new SearchPane)
    , page_(new PageBrowser)
    , buttons_(new QWidget)
{
    setObjectName(QStringLiteral("HelpWindow"));
    tabs_->setObjectName(QStringLiteral("tabs"));
    tabs_->addTab(contents_, tr("Contents"));
    tabs_->addTab(index_, tr("Index"));
    tabs_->addTab(search_, tr("Search"));

    // The layout must be set on buttons_ before the first addButton call, which finds it through
    // buttons_->layout().
    auto *buttons = new QHBoxLayout(buttons_);
    buttons->setContentsMargins(0, 0, 0, 0);
    QToolButton *back = addButton(QStringLiteral("back"), tr("Back"), QStyle::SP_ArrowBack);
    QToolButton *forward = addButton(QStringLiteral("forward"), tr("Forward"), QStyle::SP_ArrowForward);
    QToolButton *home = addButton(QStringLiteral("home"), tr("Home"), QStyle::SP_DirHomeIcon);
    buttons->addStretch();
    back->setEnabled(false);
    forward->setEnabled(false);

    auto *splitter = new QSplitter;
    splitter->addWidget(tabs_);
    splitter->addWidget(page_);
    // Only the page takes up extra width when the window grows; the starting split is 260 to 620
    // of 880 pixels.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({kPaneWidth, kInitialSize.width() - kPaneWidth});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buttons_);
    layout->addWidget(splitter, 1);
    resize(kInitialSize);

    connect(back, &QToolButton::clicked, page_, &QTextBrowser::backward);
    connect(forward, &QToolButton::clicked, page_, &QTextBrowser::forward);
    connect(home, &QToolButton::clicked, this, [this] { showPage(file_ ? file_->defaultPage() : QString()); });
    connect(page_, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(page_, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    connect(page_, &QTextBrowser::sourceChanged, this, &HelpWindow::pageShown);
    connect(contents_, &ContentsTree::pageChosen, this, &HelpWindow::showPage);
    connect(index_, &IndexPane::pageChosen, this, &HelpWindow::showPage);
    connect(search_, &SearchPane::pageChosen, this, &HelpWindow::showPage);
}

QToolButton *HelpWindow::addButton(const QString &name, const QString &text, QStyle::StandardPixmap icon)
{
    auto *button = new QToolButton(buttons_);
    button->setObjectName(name);
    button->setText(text);
    button->setIcon(style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    buttons_->layout()->addWidget(button);
    return button;
}

// The file must not be null. The browser and search pane get a plain pointer, which stays valid
// because the move into file_ changes the owner, not the object's address.
void HelpWindow::setHelpFile(std::unique_ptr<HelpFile> file)
{
    // The panes let go of the old file before it is closed.
    page_->setHelpFile(file.get());
    search_->setHelpFile(file.get());
    file_ = std::move(file);
    contents_->setEntries(file_->contents());
    index_->setEntries(file_->index());
    setWindowTitle(file_->title());
}

void HelpWindow::showPage(const QString &local)
{
    if (!file_)
        return;
    // The lookup uses the path without its fragment, but the browser gets local whole:
    // "page.htm#part" is checked as "/page.htm" and can still open at the part.
    page_->showPage(file_->contains(objectPath(local)) ? local : file_->defaultPage());
}

void HelpWindow::showContents()
{
    tabs_->setCurrentWidget(contents_);
    showPage(file_->defaultPage());
}

void HelpWindow::showIndex(const QString &keyword)
{
    tabs_->setCurrentWidget(index_);
    showPage(index_->showKeyword(keyword));
}

void HelpWindow::showContext(quint32 number)
{
    // An unmapped number gives an empty path, so the default page appears.
    showPage(file_->pageForContext(number));
}

void HelpWindow::bringToFront()
{
    // Clears only the minimized bit, so a maximized window comes back maximized.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void HelpWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else
        QWidget::keyPressEvent(event);
}

void HelpWindow::pageShown(const QUrl &url)
{
    // selectPage does not ask for the page again, which keeps this from looping back into
    // showPage.
    contents_->selectPage(objectPath(url));
}

}  // namespace hhctrl
