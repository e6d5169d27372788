#pragma once

#include "Sitemap.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace hhctrl {

// The index tab: a keyword box and the index's entries, sub-entries and the
// titled pages of entries with several indented below them. Typing selects
// the nearest keyword; Enter or choosing a row asks for its page.
class IndexPane : public QWidget {
    Q_OBJECT
public:
    explicit IndexPane(QWidget *parent = nullptr);

    void setEntries(const std::vector<SitemapEntry> &entries);
    // Puts the keyword in the box and selects the nearest entry; returns its
    // page, empty when the index is empty.
    QString showKeyword(const QString &keyword);

signals:
    void pageChosen(const QString &local);

private:
    void addRow(const SitemapEntry &entry, int depth);
    QListWidgetItem *nearest(const QString &keyword) const;
    QListWidgetItem *selectNearest(const QString &keyword);
    void choose(QListWidgetItem *item);

    QLineEdit *keyword_;
    QListWidget *list_;
};

}  // namespace hhctrl
