#pragma once

// The file list: the rows of the list view `files`, which are also the
// batch's queue. A row carries only its texts; the source path of a row is its
// Path text followed by its caption.

#include <QStringList>

class QTreeWidget;

class FileList {
public:
    explicit FileList(QTreeWidget &view);

    // Appends one row per file, in order. A file that cannot be opened, or is
    // no regular file, throws (the framework's file-open text) and the files
    // after it are not added. Opening never blocks, not even on a FIFO.
    void add(const QStringList &paths);
    // Appends a row for a file found in a folder: false, and no row, when it
    // cannot be opened or is no regular file.
    bool addFound(const QString &path);
    void deleteSelected();
    void clear();

    bool isEmpty() const;
    int count() const;
    QString sourcePath(int row) const;
    // Removes the top row only; the selection of the others stays.
    void removeTop();

private:
    void addOne(const QString &path);
    void appendRow(const QString &path, int fd);

    QTreeWidget &view_;
};
