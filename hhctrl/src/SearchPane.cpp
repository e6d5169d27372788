#include "SearchPane.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace hhctrl {

namespace {

constexpr int kPageRole = Qt::UserRole;

}  // namespace

SearchPane::SearchPane(QWidget *parent)
    : QWidget(parent)
    , m_query(new QLineEdit(this))
    , m_results(new QListWidget(this))
{
    setObjectName(QStringLiteral("search"));
    m_query->setObjectName(QStringLiteral("searchQuery"));
    m_results->setObjectName(QStringLiteral("searchResults"));
    auto *start = new QPushButton(tr("List Topics"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_query);
    layout->addWidget(start, 0, Qt::AlignRight);
    layout->addWidget(m_results);
    connect(m_query, &QLineEdit::returnPressed, this, [this] { search(m_query->text()); });
    connect(start, &QPushButton::clicked, this, [this] { search(m_query->text()); });
    connect(m_results, &QListWidget::itemActivated, this, &SearchPane::choose);
}

void SearchPane::setHelpFile(const HelpFile *file)
{
    m_file = file;
    m_search.reset();
    m_query->clear();
    m_results->clear();
}

void SearchPane::search(const QString &query)
{
    m_query->setText(query);
    m_results->clear();
    if (!m_file)
        return;
    if (!m_search)
        m_search = std::make_unique<PageSearch>(*m_file);
    for (const SearchHit &hit : m_search->find(query)) {
        auto *row = new QListWidgetItem(hit.title, m_results);
        row->setData(kPageRole, hit.page);
    }
}

void SearchPane::choose(QListWidgetItem *item)
{
    if (item)
        emit pageChosen(item->data(kPageRole).toString());
}

}  // namespace hhctrl
