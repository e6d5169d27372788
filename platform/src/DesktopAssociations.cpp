// GLib before Qt: GIO's headers use names that Qt defines as macros.
#include <gio/gio.h>

#include "DesktopAssociations.h"

#include <QStringList>

#include <memory>

namespace platform::desktop {

namespace {

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, ObjectUnref>;

struct ListFree {
    void operator()(GList *list) const { g_list_free_full(list, g_object_unref); }
};

struct StrvFree {
    void operator()(gchar **strings) const { g_strfreev(strings); }
};

// An Exec argument with its field codes expanded. Empty when it held nothing
// but codes that expand to nothing (such an argument disappears).
std::optional<QString> expandFieldCodes(const QString &argument, bool &placeholderUsed)
{
    QString out;
    bool onlyCodes = !argument.isEmpty();
    for (qsizetype i = 0; i < argument.size(); ++i) {
        if (argument[i] != QLatin1Char('%') || i + 1 == argument.size()) {
            out += argument[i];
            onlyCodes = false;
            continue;
        }
        const QChar code = argument[++i];
        if (code == QLatin1Char('%')) {
            out += code;
            onlyCodes = false;
        } else if (QStringView(u"uUfF").contains(code) && !placeholderUsed) {
            out += QLatin1String("%1");
            placeholderUsed = true;
            onlyCodes = false;
        }
        // %i, %c, %k, the deprecated codes, further URL codes and unknown
        // ones expand to nothing here.
    }
    return onlyCodes ? std::nullopt : std::optional(out);
}

bool needsQuotes(const QString &argument)
{
    return argument.isEmpty() || argument.contains(QLatin1Char(' ')) || argument.contains(QLatin1Char('\t'))
           || argument.contains(QLatin1Char('"'));
}

// Quoted so that the Windows splitting gives the argument back.
QString quoteArgument(const QString &argument)
{
    if (!needsQuotes(argument))
        return argument;
    QString out = QStringLiteral("\"");
    qsizetype backslashes = 0;
    for (const QChar c : argument) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        if (c == QLatin1Char('"'))
            out += QString(backslashes * 2 + 1, QLatin1Char('\\'));
        else
            out += QString(backslashes, QLatin1Char('\\'));
        out += c;
        backslashes = 0;
    }
    return out + QString(backslashes * 2, QLatin1Char('\\')) + QLatin1Char('"');
}

std::optional<QString> windowsCommandLine(const char *exec)
{
    int count = 0;
    gchar **parsed = nullptr;
    if (!g_shell_parse_argv(exec, &count, &parsed, nullptr))
        return std::nullopt;
    const std::unique_ptr<gchar *, StrvFree> owner(parsed);
    // "%%" is a percent sign in the program's path too.
    const QString program = QString::fromUtf8(parsed[0]).replace(QLatin1String("%%"), QLatin1String("%"));
    // The program name has no escapes in a Windows command line.
    if (program.contains(QLatin1Char('"')))
        return std::nullopt;
    QStringList line{needsQuotes(program) ? QLatin1Char('"') + program + QLatin1Char('"') : program};
    bool placeholderUsed = false;
    for (int i = 1; i < count; ++i) {
        const bool placeholderBefore = placeholderUsed;
        const std::optional<QString> argument = expandFieldCodes(QString::fromUtf8(parsed[i]), placeholderUsed);
        if (!argument)
            continue;
        // The placeholder on its own is written quoted, "%1", which the
        // launcher looks for first: a literal %1 (from %%1) before it then
        // stays an argument instead of being taken for it.
        const bool placeholder = !placeholderBefore && placeholderUsed && *argument == QLatin1String("%1");
        line += placeholder ? QStringLiteral("\"%1\"") : quoteArgument(*argument);
    }
    return line.join(QLatin1Char(' '));
}

}  // namespace

std::optional<QString> defaultHtmlHandler()
{
    const GObjectPtr<GAppInfo> handler(g_app_info_get_default_for_type("text/html", FALSE));
    const char *id = handler ? g_app_info_get_id(handler.get()) : nullptr;
    return id ? std::optional(QString::fromUtf8(id)) : std::nullopt;
}

std::optional<QString> openCommand(const QString &desktopId)
{
    const QByteArray id = desktopId.toUtf8();
    const std::unique_ptr<GList, ListFree> entries(g_app_info_get_all());
    for (const GList *entry = entries.get(); entry; entry = entry->next) {
        GAppInfo *info = G_APP_INFO(entry->data);
        if (g_strcmp0(g_app_info_get_id(info), id.constData()) != 0)
            continue;
        const char *exec = g_app_info_get_commandline(info);
        return exec ? windowsCommandLine(exec) : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace platform::desktop
