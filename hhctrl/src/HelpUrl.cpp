/*
 * Converts the various ways of naming a page into object paths and "chm:" addresses. The string
 * form of objectPath does the normalising; helpUrl and the URL form rest on it and add the
 * handling of schemes and fragments.
 */
#include "HelpUrl.h"

namespace hhctrl {

namespace {

const QString kScheme = QStringLiteral("chm");

// "ms-its:file.chm::/page.htm" and "mk:@MSITStore:file.chm::/page.htm" name
// a page of a help file; we show pages of the open one.
bool isStoreScheme(const QString &scheme)
{
    return scheme.compare(u"ms-its", Qt::CaseInsensitive) == 0 || scheme.compare(u"mk", Qt::CaseInsensitive) == 0;
}

}  // namespace

QString objectPath(const QString &local)
{
    // "ms-its:a.chm::\dir\b.htm#x" becomes "\dir\b.htm#x", then "\dir\b.htm", then "/dir/b.htm".
    QString path = local;
    const qsizetype store = path.indexOf(u"::");
    if (store >= 0)
        path = path.mid(store + 2);
    const qsizetype fragment = path.indexOf(u'#');
    if (fragment >= 0)
        path.truncate(fragment);
    path.replace(u'\\', u'/');
    // An empty name ends as "/", which HelpFile::contains rejects.
    if (!path.startsWith(u'/'))
        path.prepend(u'/');
    return path;
}

QUrl helpUrl(const QString &local)
{
    QUrl url;
    url.setScheme(kScheme);
    url.setPath(objectPath(local));
    const qsizetype fragment = local.indexOf(u'#');
    if (fragment >= 0)
        url.setFragment(local.mid(fragment + 1));
    return url;
}

QUrl helpUrl(const QUrl &inside)
{
    QUrl url = helpUrl(objectPath(inside));
    if (inside.hasFragment())
        url.setFragment(inside.fragment());
    return url;
}

bool isInsideHelp(const QUrl &url)
{
    return url.scheme() == kScheme || isStoreScheme(url.scheme());
}

QString objectPath(const QUrl &url)
{
    // The text after the scheme still holds the help file's name, which objectPath cuts off at the
    // "::".
    if (isStoreScheme(url.scheme()))
        return objectPath(url.toString(QUrl::RemoveScheme | QUrl::RemoveFragment));
    return objectPath(url.path());
}

}  // namespace hhctrl
