#pragma once

// The file list: the rows of the list view `files`, which are also the
// batch's queue. A row carries its texts and the folder it was found in below
// the folder the user added; the source path of a row is its Path text
// followed by its caption.

#include <QStringList>

class QTreeWidget;

class FileList {
public:
    explicit FileList(QTreeWidget &view);

    // Appends one row per file, in order. A file that cannot be opened, or is
    // no regular file, throws (the framework's file-open text) and the files
    // after it are not added. Opening never blocks, not even on a FIFO.
    void add(const QStringList &paths);
    // Appends a row for a file found `subfolder` below a folder that was
    // added: false, and no row, when it cannot be opened or is no regular file.
    bool addFound(const QString &path, const QString &subfolder);
    void deleteSelected();
    void clear();

    bool isEmpty() const;
    int count() const;
    QString sourcePath(int row) const;
    // Where the row's file lies below the folder it was added with ("a/b"); empty for a file added alone.
    QString subfolder(int row) const;
    // The selected row, or the first when none is selected; -1 for an empty list.
    int currentRow() const;
    // Removes the top row only; the selection of the others stays.
    void removeTop();

private:
    void addOne(const QString &path);
    void appendRow(const QString &path, int fd, const QString &subfolder = {});

    QTreeWidget &view_;
};
