#include "ContentsTree.h"

#include "HelpUrl.h"

#include <QStyle>

namespace hhctrl {

namespace {

constexpr int kLocalRole = Qt::UserRole;

}  // namespace

ContentsTree::ContentsTree(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("contents"));
    setHeaderHidden(true);
    connect(this, &QTreeWidget::currentItemChanged, this, &ContentsTree::choose);
}

void ContentsTree::setEntries(const std::vector<SitemapEntry> &entries)
{
    const QSignalBlocker blocker(this);
    clear();
    addEntries(invisibleRootItem(), entries);
    expandToDepth(0);
}

void ContentsTree::addEntries(QTreeWidgetItem *parent, const std::vector<SitemapEntry> &entries)
{
    for (const SitemapEntry &entry : entries) {
        auto *item = new QTreeWidgetItem(parent, {entry.name});
        item->setIcon(0, style()->standardIcon(entry.children.empty() ? QStyle::SP_FileIcon : QStyle::SP_DirIcon));
        if (!entry.topics.empty())
            item->setData(0, kLocalRole, entry.topics.front().local);
        addEntries(item, entry.children);
    }
}

void ContentsTree::selectPage(const QString &page)
{
    QTreeWidgetItem *item = findPage(invisibleRootItem(), page);
    const QSignalBlocker blocker(this);
    setCurrentItem(item);
    if (item)
        scrollToItem(item);
}

QTreeWidgetItem *ContentsTree::findPage(QTreeWidgetItem *parent, const QString &page) const
{
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem *child = parent->child(i);
        const QString local = child->data(0, kLocalRole).toString();
        if (!local.isEmpty() && objectPath(local).compare(page, Qt::CaseInsensitive) == 0)
            return child;
        if (QTreeWidgetItem *found = findPage(child, page))
            return found;
    }
    return nullptr;
}

void ContentsTree::choose(QTreeWidgetItem *item)
{
    const QString local = item ? item->data(0, kLocalRole).toString() : QString();
    if (!local.isEmpty())
        emit pageChosen(local);
}

}  // namespace hhctrl
