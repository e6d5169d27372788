#include "FileListView.h"

#include "MainLayout.h"
#include "WavSources.h"

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>

FileListView::FileListView(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderLabels({tr("File"), tr("Format"), tr("Path"), tr("Length"), tr("Size")});
    for (int column = 0; column < columnCount(); ++column)
        setColumnWidth(column, MainLayout::columnWidths[column]);
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    setSortingEnabled(false);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Hot tracking: the row under the pointer becomes the selection.
    setMouseTracking(true);
    connect(this, &QAbstractItemView::entered, this, &FileListView::trackSelection);
}

void FileListView::trackSelection(const QModelIndex &index)
{
    // Leave a selection being built with Ctrl or Shift, or dragged out, alone.
    if (QApplication::keyboardModifiers() != Qt::NoModifier || QApplication::mouseButtons() != Qt::NoButton)
        return;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void FileListView::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void FileListView::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void FileListView::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    emit namesDropped(WavSources::fromUrls(event->mimeData()->urls()));
}
