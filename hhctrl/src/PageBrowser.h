#pragma once

#include <QTextBrowser>

namespace hhctrl {

class HelpFile;

// The page pane: pages, style sheets and pictures come from inside the help
// file; links to outside addresses go to the desktop and never navigate here.
class PageBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit PageBrowser(QWidget *parent = nullptr);

    // Forgets the pages of the previous file and its history.
    void setHelpFile(const HelpFile *file);
    void showPage(const QString &local);

    QVariant loadResource(int type, const QUrl &name) override;

private:
    void follow(const QUrl &url);

    const HelpFile *file_ = nullptr;
};

}  // namespace hhctrl
