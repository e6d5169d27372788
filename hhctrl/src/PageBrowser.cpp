/*
 * Feeds QTextBrowser from the open help file: setSource and the pictures and style sheets of a
 * page all arrive at loadResource.
 */
#include "PageBrowser.h"

#include "HelpFile.h"
#include "HelpUrl.h"

#include <QDesktopServices>

namespace hhctrl {

namespace {

constexpr qreal kPageMargin = 12;

}  // namespace

PageBrowser::PageBrowser(QWidget *parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("page"));
    // The browser then only reports clicks, and follow decides where they lead.
    setOpenLinks(false);
    document()->setDocumentMargin(kPageMargin);
    connect(this, &QTextBrowser::anchorClicked, this, &PageBrowser::follow);
}

void PageBrowser::setHelpFile(const HelpFile *file)
{
    file_ = file;
    clear();
    clearHistory();
}

void PageBrowser::showPage(const QString &local)
{
    setSource(helpUrl(local));
}

QVariant PageBrowser::loadResource(int, const QUrl &name)
{
    // On "chm:/doc/b.htm" the name "../img/a.png" resolves to "chm:/img/a.png".
    const QUrl url = source().resolved(name);
    if (!file_ || !isInsideHelp(url))
        return {};
    const auto bytes = file_->read(objectPath(url));
    return bytes ? QVariant(*bytes) : QVariant();
}

void PageBrowser::follow(const QUrl &url)
{
    // Store addresses are rewritten to "chm:", so that relative links on the next page resolve.
    if (isInsideHelp(url))
        setSource(helpUrl(url));
    else
        QDesktopServices::openUrl(url);
}

}  // namespace hhctrl
