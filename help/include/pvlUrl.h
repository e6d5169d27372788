#pragma once

// TpvlUrl, the URL launcher: opens an address (a web address or a mail link)
// by starting the browser registered to open ".htm" documents, with the
// address on its command line. A mail link goes to that browser as well; the
// desktop's generic address opener is never used. Use it on the
// user-interface thread only.

#include "Registry.h"

#include <QObject>
#include <QString>

#include <cstdint>

class TpvlUrl : public QObject {
    Q_OBJECT
    Q_PROPERTY(TUrlShowCmd UrlShowCommand READ UrlShowCommand WRITE SetUrlShowCommand)
    Q_PROPERTY(QString Url READ Url WRITE SetUrl)

public:
    // How the browser's first window is to be shown.
    enum TUrlShowCmd : uint8_t {
        ssHide,
        ssMaximize,
        ssMinimize,
        ssRestore,
        ssShow,
        ssShowDefault,
        ssShowMaximized,
        ssShowMinimized,
        ssShowMinNoActivate,
        ssShowNA,
        ssShowNoActivate,
        ssShowNormal
    };
    Q_ENUM(TUrlShowCmd)

    explicit TpvlUrl(QObject *owner = nullptr);

    TUrlShowCmd UrlShowCommand() const { return urlShowCommand_; }
    void SetUrlShowCommand(TUrlShowCmd command) { urlShowCommand_ = command; }
    const QString &Url() const { return url_; }
    void SetUrl(const QString &url) { url_ = url; }

    // Starts the ".htm" open command with Url appended after one blank,
    // unquoted, and returns without waiting for the browser. A command line
    // that cannot be started throws std::runtime_error("Couldn't launch
    // default browser"); no browser registered means nothing happens.
    void OpenInBrowser();

    // The default value of root\subKey into value, at most 259 bytes of
    // UTF-8; 0 for success. On failure value is left as it was.
    static int32_t ReadKeyDefault(platform::RegistryRoot root, const QString &subKey, QString &value);

    // The Windows show-window code of a show command.
    static int ShowWindowCode(TUrlShowCmd command);

private:
    TUrlShowCmd urlShowCommand_ = ssShowDefault;
    QString url_;
};
