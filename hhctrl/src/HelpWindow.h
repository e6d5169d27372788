#pragma once

#include "HelpFile.h"

#include <QStyle>
#include <QWidget>

#include <memory>

class QKeyEvent;
class QTabWidget;
class QToolButton;

namespace hhctrl {

class ContentsTree;
class IndexPane;
class PageBrowser;
class SearchPane;

// The help window: contents, index and search on the left, the page on the
// right, Back, Forward and Home above. It shows one help file at a time.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // None before the first file is set.
    const HelpFile *helpFile() const { return file_.get(); }
    void setHelpFile(std::unique_ptr<HelpFile> file);

    // A page the file does not have shows the default page instead.
    void showPage(const QString &local);
    void showContents();
    void showIndex(const QString &keyword);
    void showContext(quint32 number);
    void bringToFront();

protected:
    // Esc closes the window as its close box does, unless a pane used it.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QToolButton *addButton(const QString &name, const QString &text, QStyle::StandardPixmap icon);
    void pageShown(const QUrl &url);

    std::unique_ptr<HelpFile> file_;
    QTabWidget *tabs_;
    ContentsTree *contents_;
    IndexPane *index_;
    SearchPane *search_;
    PageBrowser *page_;
    QWidget *buttons_;
};

}  // namespace hhctrl
