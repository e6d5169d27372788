/*
 * Takes a query from the box, the button or a direct call to search and fills the list with the
 * titles of the pages found. Each row also carries its page as item data, which choose reads back
 * and hands out through pageChosen. The search object is built from the help file at the first
 * query, then reused until setHelpFile drops it.
 */
#include "SearchPane.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace hhctrl {

namespace {

constexpr int kPageRole = Qt::UserRole;

}  // namespace

SearchPane::SearchPane(QWidget *parent) : QWidget(parent), query_(new QLineEdit(this)), results_(new QListWidget(this))
{
    setObjectName(QStringLiteral("search"));
    query_->setObjectName(QStringLiteral("searchQuery"));
    results_->setObjectName(QStringLiteral("searchResults"));
    auto *start = new QPushButton(tr("List Topics"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(query_);
    layout->addWidget(start, 0, Qt::AlignRight);
    layout->addWidget(results_);
    connect(query_, &QLineEdit::returnPressed, this, [this] { search(query_->text()); });
    connect(start, &QPushButton::clicked, this, [this] { search(query_->text()); });
    connect(results_, &QListWidget::itemActivated, this, &SearchPane::choose);
}

void SearchPane::setHelpFile(const HelpFile *file)
{
    file_ = file;
    // Built from the previous file, so it must go with it; the next query builds another.
    search_.reset();
    query_->clear();
    results_->clear();
}

void SearchPane::search(const QString &query)
{
    query_->setText(query);
    results_->clear();
    if (!file_)
        return;
    if (!search_)
        search_ = std::make_unique<PageSearch>(*file_);
    for (const SearchHit &hit : search_->find(query)) {
        // Passing the list as parent appends the row and gives the list ownership of it.
        auto *row = new QListWidgetItem(hit.title, results_);
        row->setData(kPageRole, hit.page);
    }
}

void SearchPane::choose(QListWidgetItem *item)
{
    if (item)
        emit pageChosen(item->data(kPageRole).toString());
}

}  // namespace hhctrl
