#pragma once

// The file list: the rows of the list view `files`, which are also the
// batch's queue. A row carries its texts and the folder it was found in below
// the folder the user added; the source path of a row is its Path text
// followed by its caption.

#include <QList>
#include <QStringList>

#include <optional>
#include <stdexcept>

class QTreeWidget;

// The texts of one row, read from its file; made on any thread.
struct FileRow {
    QString name;
    QString format;
    QString folder;
    QString length;
    QString size;
    QString subfolder;  // where it was found below a folder that was added ("a/b"), or empty
};

// The framework's file-open error: `error` is the errno of the open, 0 for a
// file that is no regular file.
class EFOpenError : public std::runtime_error {
public:
    EFOpenError(const QString &path, int error);
};

class FileList {
public:
    explicit FileList(QTreeWidget &view);

    // The row of a file, read without ever blocking (not even on a FIFO);
    // empty, with the open's errno (0: no regular file) in `error`, when the
    // file cannot be opened or is no regular file. Safe on any thread.
    static std::optional<FileRow> read(const QString &path, int &error);

    // Appends one row per file, in order. A file that cannot be opened, or is
    // no regular file, throws EFOpenError and the files after it are not added.
    void add(const QStringList &paths);
    void append(const QList<FileRow> &rows);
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
    QTreeWidget &view_;
};
