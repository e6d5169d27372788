#pragma once

#include "Sitemap.h"

#include <QTreeWidget>

namespace hhctrl {

// The contents tab: the contents file's entries, nested. Choosing an entry
// asks for its page; the entry of the page shown is kept current.
class ContentsTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit ContentsTree(QWidget *parent = nullptr);

    void setEntries(const std::vector<SitemapEntry> &entries);
    // Makes the first entry leading to the page current (none if no entry
    // does) without asking for the page again.
    void selectPage(const QString &page);

signals:
    void pageChosen(const QString &local);

private:
    QTreeWidgetItem *findPage(const QString &page) const;
    void choose(QTreeWidgetItem *item);
};

}  // namespace hhctrl
