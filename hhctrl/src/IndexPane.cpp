/*
 * Flattens the nested index into one list of indented rows and matches typed text against it. A
 * row made for an entry carries its keyword and its first topic's address; a row made for one of
 * several topics carries the address alone, so nearest passes over it while choose can still open
 * it. Typing and showKeyword share selectNearest, which only moves the selection. The page is
 * asked for by choose, or by the caller from what showKeyword returns.
 */
#include "IndexPane.h"

#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace hhctrl {

namespace {

constexpr int kLocalRole = Qt::UserRole;
// The keyword a row matches typing by; empty for the rows of titled pages.
constexpr int kKeywordRole = Qt::UserRole + 1;
const QString kIndent = QStringLiteral("    ");

}  // namespace

IndexPane::IndexPane(QWidget *parent) : QWidget(parent), keyword_(new QLineEdit(this)), list_(new QListWidget(this))
{
    setObjectName(QStringLiteral("index"));
    keyword_->setObjectName(QStringLiteral("indexKeyword"));
    list_->setObjectName(QStringLiteral("indexList"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(keyword_);
    layout->addWidget(list_);
    // textEdited is emitted for the user's typing but not for setText, which is why showKeyword
    // selects the row itself.
    connect(keyword_, &QLineEdit::textEdited, this, &IndexPane::selectNearest);
    connect(keyword_, &QLineEdit::returnPressed, this, [this] { choose(list_->currentItem()); });
    connect(list_, &QListWidget::itemActivated, this, &IndexPane::choose);
}

void IndexPane::setEntries(const std::vector<SitemapEntry> &entries)
{
    keyword_->clear();
    list_->clear();
    // Depth first with a stack of its own, in the entries' order.
    std::vector<std::pair<const SitemapEntry *, int>> pending;
    const auto push = [&pending](const std::vector<SitemapEntry> &list, int depth) {
        // Pushed backwards so that the first entry is on top. Children land above the siblings
        // still waiting, and so are listed right below their parent.
        for (auto entry = list.rbegin(); entry != list.rend(); ++entry)
            pending.emplace_back(&*entry, depth);
    };
    push(entries, 0);
    while (!pending.empty()) {
        const auto [entry, depth] = pending.back();
        pending.pop_back();
        addRow(*entry, depth);
        push(entry->children, depth + 1);
    }
}

// The keyword's row, and a row for each of its pages when it has several.
void IndexPane::addRow(const SitemapEntry &entry, int depth)
{
    auto *row = new QListWidgetItem(kIndent.repeated(depth) + entry.name, list_);
    // Kept apart from the row's text, whose indent would spoil the match.
    row->setData(kKeywordRole, entry.name);
    if (!entry.topics.empty())
        row->setData(kLocalRole, entry.topics.front().local);
    // An entry with two topics at depth 0 makes three rows: the keyword, leading to the first
    // topic, and both topics indented by four blanks.
    if (entry.topics.size() > 1) {
        for (const SitemapTopic &topic : entry.topics) {
            auto *page = new QListWidgetItem(
                kIndent.repeated(depth + 1) + (topic.title.isEmpty() ? topic.local : topic.title), list_);
            page->setData(kLocalRole, topic.local);
        }
    }
}

QString IndexPane::showKeyword(const QString &keyword)
{
    keyword_->setText(keyword);
    const QListWidgetItem *item = selectNearest(keyword);
    return item ? item->data(kLocalRole).toString() : QString();
}

// The first keyword starting with the text; else the first one after it in
// the order of the index, else the last.
QListWidgetItem *IndexPane::nearest(const QString &keyword) const
{
    // With the keywords "apple", "cat" and "dog", "ca" finds "cat" by its start, "b" finds "cat"
    // as the first one after it, and "z" finds "dog" as the last.
    QListWidgetItem *after = nullptr;
    QListWidgetItem *last = nullptr;
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem *row = list_->item(i);
        const QString name = row->data(kKeywordRole).toString();
        if (name.isEmpty())
            continue;
        // Any name starts with an empty text, so that selects the first keyword.
        if (name.startsWith(keyword, Qt::CaseInsensitive))
            return row;
        // The scan goes on after this, as a later row may still start with the text.
        if (!after && name.compare(keyword, Qt::CaseInsensitive) > 0)
            after = row;
        last = row;
    }
    return after ? after : last;
}

QListWidgetItem *IndexPane::selectNearest(const QString &keyword)
{
    QListWidgetItem *item = nearest(keyword.trimmed());
    // Null when the list has no keywords, which leaves no row current.
    list_->setCurrentItem(item);
    if (item)
        list_->scrollToItem(item, QAbstractItemView::PositionAtTop);
    return item;
}

void IndexPane::choose(QListWidgetItem *item)
{
    const QString local = item ? item->data(kLocalRole).toString() : QString();
    if (!local.isEmpty())
        emit pageChosen(local);
}

}  // namespace hhctrl
