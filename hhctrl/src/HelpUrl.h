#pragma once

#include <QString>
#include <QUrl>

namespace hhctrl {

// Pages inside the open help file are addressed as "chm:/folder/page.htm",
// so that relative links between them resolve as they do on disk.

// The object path of a page as a sitemap, the system data or a link names
// it: "page.htm", "/page.htm", "file.chm::/page.htm" or
// "ms-its:file.chm::/page.htm" all give "/page.htm"; a fragment is dropped.
QString objectPath(const QString &local);

// The address of an object path or sitemap page, with its fragment.
QUrl helpUrl(const QString &local);

// The "chm:" form of an inside address, with its fragment.
QUrl helpUrl(const QUrl &inside);

// True for addresses inside the help file, also the "ms-its:" form.
bool isInsideHelp(const QUrl &url);

// The object path an inside address points to.
QString objectPath(const QUrl &url);

}  // namespace hhctrl
