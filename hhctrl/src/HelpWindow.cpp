#include "HelpWindow.h"

#include "ContentsTree.h"
#include "HelpUrl.h"
#include "IndexPane.h"
#include "PageBrowser.h"
#include "SearchPane.h"

#include <QHBoxLayout>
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

HelpWindow::HelpWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_tabs(new QTabWidget)
    , m_contents(new ContentsTree)
    , m_index(new IndexPane)
    , m_search(new SearchPane)
    , m_page(new PageBrowser)
    , m_buttons(new QWidget)
{
    setObjectName(QStringLiteral("HelpWindow"));
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->addTab(m_contents, tr("Contents"));
    m_tabs->addTab(m_index, tr("Index"));
    m_tabs->addTab(m_search, tr("Search"));

    auto *buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    QToolButton *back = addButton(QStringLiteral("back"), tr("Back"), QStyle::SP_ArrowBack);
    QToolButton *forward = addButton(QStringLiteral("forward"), tr("Forward"), QStyle::SP_ArrowForward);
    QToolButton *home = addButton(QStringLiteral("home"), tr("Home"), QStyle::SP_DirHomeIcon);
    buttons->addStretch();
    back->setEnabled(false);
    forward->setEnabled(false);

    auto *splitter = new QSplitter;
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_page);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({kPaneWidth, kInitialSize.width() - kPaneWidth});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_buttons);
    layout->addWidget(splitter, 1);
    resize(kInitialSize);

    connect(back, &QToolButton::clicked, m_page, &QTextBrowser::backward);
    connect(forward, &QToolButton::clicked, m_page, &QTextBrowser::forward);
    connect(home, &QToolButton::clicked, this, [this] { showPage(m_file ? m_file->defaultPage() : QString()); });
    connect(m_page, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(m_page, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    connect(m_page, &QTextBrowser::sourceChanged, this, &HelpWindow::pageShown);
    connect(m_contents, &ContentsTree::pageChosen, this, &HelpWindow::showPage);
    connect(m_index, &IndexPane::pageChosen, this, &HelpWindow::showPage);
    connect(m_search, &SearchPane::pageChosen, this, &HelpWindow::showPage);
}

QToolButton *HelpWindow::addButton(const QString &name, const QString &text, QStyle::StandardPixmap icon)
{
    auto *button = new QToolButton(m_buttons);
    button->setObjectName(name);
    button->setText(text);
    button->setIcon(style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    m_buttons->layout()->addWidget(button);
    return button;
}

void HelpWindow::setHelpFile(std::unique_ptr<HelpFile> file)
{
    // The panes let go of the old file before it is closed.
    m_page->setHelpFile(file.get());
    m_search->setHelpFile(file.get());
    m_file = std::move(file);
    m_contents->setEntries(m_file->contents());
    m_index->setEntries(m_file->index());
    setWindowTitle(m_file->title());
}

void HelpWindow::showPage(const QString &local)
{
    if (!m_file)
        return;
    m_page->showPage(m_file->contains(objectPath(local)) ? local : m_file->defaultPage());
}

void HelpWindow::showContents()
{
    m_tabs->setCurrentWidget(m_contents);
    showPage(m_file->defaultPage());
}

void HelpWindow::showIndex(const QString &keyword)
{
    m_tabs->setCurrentWidget(m_index);
    showPage(m_index->showKeyword(keyword));
}

void HelpWindow::showContext(quint32 number)
{
    showPage(m_file->pageForContext(number));
}

void HelpWindow::bringToFront()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void HelpWindow::pageShown(const QUrl &url)
{
    m_contents->selectPage(objectPath(url));
}

}  // namespace hhctrl
