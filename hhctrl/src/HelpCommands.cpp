/*
 * Turns a command with its file text and data into calls on one shared HelpWindow. run drops
 * commands that show nothing, separates the page from the file name and has windowFor put the file
 * into the window; only then does it call the matching show method and raise the window.
 */
#include "HelpCommands.h"

#include "HelpWindow.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace hhctrl {

namespace {

// The topic command's file text is "<file> ::/<page>"; the blank is optional.
struct FileAndPage {
    QString file;
    QString page;
};

FileAndPage splitTopic(const QString &text)
{
    // "a.chm ::/b.htm" gives "a.chm" and "b.htm"; objectPath later puts back the slash that goes
    // with the separator.
    for (const QStringView separator : {u" ::/", u"::/"}) {
        const qsizetype at = text.indexOf(separator);
        if (at >= 0)
            return {text.left(at), text.mid(at + separator.size())};
    }
    return {text, {}};
}

bool isKnown(unsigned int command)
{
    switch (command) {
    case HH_DISPLAY_TOPIC:
    case HH_DISPLAY_TOC:
    case HH_DISPLAY_INDEX:
    case HH_HELP_CONTEXT: return true;
    default: return false;
    }
}

}  // namespace

HelpCommands &helpCommands()
{
    static HelpCommands commands;
    return commands;
}

HelpWindow *HelpCommands::run(const char *fileText, unsigned int command, uintptr_t data)
{
    // Handled before the file text is looked at, so closing needs no file.
    if (command == HH_CLOSE_ALL) {
        if (window_)
            window_->close();
        return nullptr;
    }
    // Refused before windowFor, so an unknown command neither makes a window nor changes its file.
    if (!fileText || !isKnown(command))
        return nullptr;
    const QString text = QString::fromUtf8(fileText);
    const FileAndPage target = command == HH_DISPLAY_TOPIC ? splitTopic(text) : FileAndPage{text, {}};
    HelpWindow *window = windowFor(target.file.trimmed());
    if (!window)
        return nullptr;
    // The meaning of data depends on the command: a pointer to UTF-8 text for the index, a number
    // cut to 32 bits for a context.
    switch (command) {
    case HH_DISPLAY_TOPIC: window->showPage(target.page); break;
    case HH_DISPLAY_TOC: window->showContents(); break;
    case HH_DISPLAY_INDEX:
        window->showIndex(data ? QString::fromUtf8(reinterpret_cast<const char *>(data)) : QString());
        break;
    case HH_HELP_CONTEXT: window->showContext(static_cast<quint32>(data)); break;
    }
    window->bringToFront();
    return window;
}

HelpWindow *HelpCommands::windowFor(const QString &fileName)
{
    const QString absolute = QFileInfo(fileName).absoluteFilePath();
    if (window_ && window_->helpFile() && window_->helpFile()->fileName() == absolute)
        return window_;
    // Opened before the window is touched: on failure the window keeps the file it has.
    auto file = HelpFile::open(fileName);
    if (!file)
        return nullptr;
    if (!window_) {
        window_ = new HelpWindow;
        // A top-level widget without parent: it goes when the application
        // does, before the application's widget bookkeeping.
        qAddPostRoutine([] { delete helpCommands().window_; });
    }
    window_->setHelpFile(std::move(file));
    return window_;
}

}  // namespace hhctrl
