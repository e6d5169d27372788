#pragma once

// The list view `files`: report style with its five fixed columns, never
// sorted, several rows selectable, the row under a resting pointer selected,
// and files or folders dropped from a file manager handed on as names once
// the drop has returned.

#include <QPersistentModelIndex>
#include <QTimer>
#include <QTreeWidget>

class FileListView : public QTreeWidget {
    Q_OBJECT

public:
    explicit FileListView(QWidget *parent = nullptr);

    // How long the pointer must rest on a row to select it.
    static constexpr int defaultHoverTime = 400;
    int hoverTime() const { return hover_.interval(); }
    void setHoverTime(int milliseconds) { hover_.setInterval(milliseconds); }

signals:
    void namesDropped(const QStringList &names);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // Shift+F10 asks for the context menu as the Menu key does.
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void pointerEntered(const QModelIndex &index);
    void fitColumns();
    void selectRestingRow();

    QTimer hover_;
    QPersistentModelIndex resting_;
};
