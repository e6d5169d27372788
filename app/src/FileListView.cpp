#include "FileListView.h"

#include "MainLayout.h"
#include "WavSources.h"

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>

#include <algorithm>
#include <numeric>

namespace {

// The column that gives way when the viewport narrows: a folder is the text
// a reader can best do with cut short.
constexpr int yieldingColumn = 2;

}  // namespace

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
    // Hot tracking: the row the pointer rests on for the hover time becomes
    // the selection; a pointer passing over rows changes nothing.
    setMouseTracking(true);
    hover_.setSingleShot(true);
    hover_.setInterval(defaultHoverTime);
    connect(this, &QAbstractItemView::entered, this, &FileListView::pointerEntered);
    connect(&hover_, &QTimer::timeout, this, &FileListView::selectRestingRow);
}

void FileListView::pointerEntered(const QModelIndex &index)
{
    // Another column of the same row is the same resting place; the row is
    // selected once, not each time the pointer crosses a column.
    if (resting_.isValid() && resting_.row() == index.row())
        return;
    resting_ = index;
    hover_.start();
}

void FileListView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_F10 || event->modifiers() != Qt::ShiftModifier)
        return QTreeWidget::keyPressEvent(event);
    // Where Qt places the Menu key's menu: at the current row.
    const QPoint at = inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, mapToGlobal(at), event->modifiers());
    QCoreApplication::sendEvent(this, &menu);
}

bool FileListView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Leave) {
        hover_.stop();
        resting_ = QPersistentModelIndex();
    }
    if (event->type() == QEvent::Resize)
        fitColumns();
    return QTreeWidget::viewportEvent(event);
}

void FileListView::fitColumns()
{
    // With a long list the vertical scroll bar takes its width from the
    // viewport; the Path column gives it up, so Size stays whole.
    const auto &widths = MainLayout::columnWidths;
    const int total = std::accumulate(std::begin(widths), std::end(widths), 0);
    const int excess = std::max(0, total - viewport()->width());
    setColumnWidth(yieldingColumn, std::max(widths[yieldingColumn] - excess, widths[yieldingColumn] / 2));
}

void FileListView::selectRestingRow()
{
    // Leave a selection being built with Ctrl or Shift, or dragged out, alone.
    if (!resting_.isValid() || QApplication::keyboardModifiers() != Qt::NoModifier
        || QApplication::mouseButtons() != Qt::NoButton)
        return;
    selectionModel()->setCurrentIndex(resting_, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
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
    // Handed on once the drop has returned: a box the adding shows would
    // otherwise hold the drag source until it is dismissed.
    QMetaObject::invokeMethod(
        this, [this, names = WavSources::fromUrls(event->mimeData()->urls())] { emit namesDropped(names); },
        Qt::QueuedConnection);
}
