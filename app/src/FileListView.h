#pragma once

// The list view `files`: report style with its five fixed columns, never
// sorted, several rows selectable, the row under the pointer selected, and
// files or folders dropped from a file manager handed on as names.

#include <QTreeWidget>

class FileListView : public QTreeWidget {
    Q_OBJECT

public:
    explicit FileListView(QWidget *parent = nullptr);

signals:
    void namesDropped(const QStringList &names);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void trackSelection(const QModelIndex &index);
};
