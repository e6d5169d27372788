/*
 * Turns the nested contents entries into tree items and keeps the current item in step with the
 * page shown. Each item carries the address of its entry's first topic under kLocalRole: choose
 * emits that address when the current item changes, and findPage compares it with an object path
 * to go the other way. setEntries and selectPage block the tree's signals while they work, so
 * changes they make do not reach choose.
 */
#include "ContentsTree.h"

#include "HelpUrl.h"

#include <QStyle>
#include <QTreeWidgetItemIterator>

#include <utility>
#include <vector>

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
    // Clearing and filling may move the current item, which must not ask for a page.
    const QSignalBlocker blocker(this);
    clear();
    // Asked once: each icon from the style is a pixmap set of its own.
    const QIcon page = style()->standardIcon(QStyle::SP_FileIcon);
    const QIcon book = style()->standardIcon(QStyle::SP_DirIcon);
    // Depth first with a stack of its own, in the entries' order.
    std::vector<std::pair<QTreeWidgetItem *, const SitemapEntry *>> pending;
    const auto push = [&pending](QTreeWidgetItem *parent, const std::vector<SitemapEntry> &list) {
        // Pushed backwards, as the stack hands out the last one first: A, B is stored as B, A and
        // popped as A, B.
        for (auto entry = list.rbegin(); entry != list.rend(); ++entry)
            pending.emplace_back(parent, &*entry);
    };
    push(invisibleRootItem(), entries);
    while (!pending.empty()) {
        const auto [parent, entry] = pending.back();
        pending.pop_back();
        auto *item = new QTreeWidgetItem(parent, {entry->name});
        item->setIcon(0, entry->children.empty() ? page : book);
        // An entry without topics gets no address, so choosing it asks for nothing.
        if (!entry->topics.empty())
            item->setData(0, kLocalRole, entry->topics.front().local);
        push(item, entry->children);
    }
    expandToDepth(0);
}

void ContentsTree::selectPage(const QString &page)
{
    QTreeWidgetItem *item = findPage(page);
    const QSignalBlocker blocker(this);
    setCurrentItem(item);
    if (item)
        scrollToItem(item);
}

QTreeWidgetItem *ContentsTree::findPage(const QString &page) const
{
    // The iterator walks depth first without recursing.
    for (QTreeWidgetItemIterator it(const_cast<ContentsTree *>(this)); *it; ++it) {
        const QString local = (*it)->data(0, kLocalRole).toString();
        // The stored address may carry a fragment or a file prefix; objectPath removes both, so
        // "a.htm#top" matches "/a.htm".
        if (!local.isEmpty() && objectPath(local).compare(page, Qt::CaseInsensitive) == 0)
            return *it;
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
