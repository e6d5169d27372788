#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

struct DesktopEntry {
    QString id;    // "fakebrowser.desktop"
    QString exec;  // the Exec line as written in the file
};

// The desktop's application associations in temporary folders, for a whole
// test program: GIO reads them once per process, so a subclass writes them in
// SetUp, before the first lookup, and registers itself as a global test
// environment. Nothing of the real desktop is reachable.
class TemporaryDesktop : public ::testing::Environment {
public:
    QString folder() const { return root_.path(); }

protected:
    // Each entry goes to applications/<id>; htmlDefault, when not empty,
    // becomes the default text/html handler in mimeapps.list.
    void install(const std::vector<DesktopEntry> &entries, const QString &htmlDefault)
    {
        ASSERT_TRUE(root_.isValid());
        const QString applications = folder() + QStringLiteral("/data/applications");
        for (const QString &sub : {QStringLiteral("/data-dirs"), QStringLiteral("/config-dirs")})
            QDir().mkpath(folder() + sub);
        QDir().mkpath(applications);
        QDir().mkpath(folder() + QStringLiteral("/config"));
        for (const DesktopEntry &entry : entries) {
            const bool handlesHtml = entry.id == htmlDefault;
            write(applications + QLatin1Char('/') + entry.id,
                  QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n%3")
                      .arg(entry.id, entry.exec, handlesHtml ? QStringLiteral("MimeType=text/html;\n") : QString()));
        }
        if (!htmlDefault.isEmpty())
            write(folder() + QStringLiteral("/config/mimeapps.list"),
                  QStringLiteral("[Default Applications]\ntext/html=%1\n").arg(htmlDefault));
        set("XDG_DATA_HOME", QStringLiteral("/data"));
        set("XDG_DATA_DIRS", QStringLiteral("/data-dirs"));
        set("XDG_CONFIG_HOME", QStringLiteral("/config"));
        set("XDG_CONFIG_DIRS", QStringLiteral("/config-dirs"));
        qunsetenv("XDG_CURRENT_DESKTOP");
    }

private:
    static void write(const QString &path, const QString &text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    void set(const char *name, const QString &sub) const { qputenv(name, QFile::encodeName(folder() + sub)); }

    QTemporaryDir root_;
};

// A desktop that knows no browser: only what a test stores in its hive counts.
class DesktopWithoutBrowser : public TemporaryDesktop {
public:
    void SetUp() override { install({}, QString()); }
};
