#pragma once

#include "PageSearch.h"

#include <QWidget>

#include <memory>

class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace hhctrl {

// The search tab: words in the box, the pages holding all of them listed by
// title. The pages are read at the first search of a file.
class SearchPane : public QWidget {
    Q_OBJECT
public:
    explicit SearchPane(QWidget *parent = nullptr);

    void setHelpFile(const HelpFile *file);
    void search(const QString &query);

signals:
    void pageChosen(const QString &local);

private:
    void choose(QListWidgetItem *item);

    const HelpFile *file_ = nullptr;
    std::unique_ptr<PageSearch> search_;
    QLineEdit *query_;
    QListWidget *results_;
};

}  // namespace hhctrl
