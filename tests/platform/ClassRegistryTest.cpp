/*
 * Checks what readKeyDefault returns for class keys, answered either from the desktop's entries or
 * from keys stored in a registry hive. A global environment creates the programs and installs the
 * desktop entries once, before the first test. Each test then reads through expectRead, and some
 * first put keys into the hive with store. The execCases table ties the two stages together: row i
 * is installed under execId(i) and later read back under the same id. Both columns pass through
 * filled() with the same folder, so they name the same programs.
 */
#include "ClassRegistry.h"

#include "QtPrinters.h"
#include "RecordingProgram.h"
#include "TemporaryDesktop.h"
#include "TemporaryHive.h"

#include <gtest/gtest.h>

using platform::ErrorFileNotFound;
using platform::ErrorInvalidData;
using platform::ErrorSuccess;
using platform::readKeyDefault;
using platform::Registry;
using platform::RegistryRoot;

namespace {

// A program that exists (desktop entries whose program is missing are
// skipped), at a path with blanks and at one without.
QString plainProgram(const QString &root)
{
    return root + QStringLiteral("/bin/browser");
}
QString spacedProgram(const QString &root)
{
    return root + QStringLiteral("/dir with blank/browser");
}
// Named as its Exec line writes it: the desktop looks for the program by that
// name, while the entry means the name with "%%" read as "%".
QString percentProgram(const QString &root)
{
    // Nothing formats this string, so the file on disk really has two percent signs in its name.
    return root + QStringLiteral("/bin/100%%browser");
}

struct ExecCase {
    // The backslashes are undone in stages. In the last quoted row C++ leaves four before the
    // closing quote, the entry's string escapes make them two and the quoting rules one. The
    // Windows command line doubles a backslash before a closing quote, so the command column has
    // two again.
    const char *exec;     // {p}, {s} and {%}: the programs; {P}: {%} as meant
    const char *command;  // what <id>\shell\open\command reads as
};

// The placeholder on its own is written "%1", quoted, so that a literal %1
// before it is not taken for it.
const ExecCase execCases[] = {
    {"{p} %u", "{p} \"%1\""},
    {"{p} --new-window %U", "{p} --new-window \"%1\""},
    {"{p} %f --after", "{p} \"%1\" --after"},
    {"{p} --files %F", "{p} --files \"%1\""},
    {"\"{s}\" %u", "\"{s}\" \"%1\""},
    {"{p} %i %c %k --name=%c %u", "{p} --name= \"%1\""},
    {"{p} %d %D %n %N %v %m %u", "{p} \"%1\""},
    {"{p} 100%% %u", "{p} 100% \"%1\""},
    {"{p} --label=%%1 %u", "{p} --label=%1 \"%1\""},
    {"{p} %%1 %u", "{p} %1 \"%1\""},
    {"{p} --url=%u %U", "{p} --url=%1"},
    {"{p} --plain", "{p} --plain"},
    {"{p} \"a b\" \"say \\\\\"hi\\\\\"\" \"\" %u", "{p} \"a b\" \"say \\\"hi\\\"\" \"\" \"%1\""},
    {"{p} \"a b\\\\\\\\\" %u", "{p} \"a b\\\\\" \"%1\""},
    {"{%} %u", "{P} \"%1\""},
};

// The braces keep the placeholders apart from field codes such as %u, which stay as they are. With
// the root /r, "{p} %u" becomes "/r/bin/browser %u", and {P} becomes "/r/bin/100%browser".
QString filled(const char *text, const QString &root)
{
    return QString::fromUtf8(text)
        .replace(QStringLiteral("{p}"), plainProgram(root))
        .replace(QStringLiteral("{s}"), spacedProgram(root))
        .replace(QStringLiteral("{%}"), percentProgram(root))
        .replace(QStringLiteral("{P}"),
                 QString(percentProgram(root)).replace(QStringLiteral("%%"), QStringLiteral("%")));
}

QString execId(size_t index)
{
    return QStringLiteral("case%1.desktop").arg(index);
}

class ClassRegistryDesktop : public TemporaryDesktop {
public:
    void SetUp() override
    {
        // The programs have to exist before the entries are installed, since an entry whose
        // program is missing is skipped.
        for (const QString &program : {plainProgram(folder()), spacedProgram(folder()), percentProgram(folder())})
            RecordingProgram(program, folder() + QStringLiteral("/records"));
        std::vector<DesktopEntry> entries{{QStringLiteral("webbrowser.desktop"), plainProgram(folder()) + " %u"}};
        for (size_t i = 0; i < std::size(execCases); ++i)
            entries.push_back({execId(i), filled(execCases[i].exec, folder())});
        // The second argument names the default handler for HTML, which is what .htm reads as
        // while the hive holds no such key.
        install(entries, QStringLiteral("webbrowser.desktop"));
    }
};

// Registered during static initialisation, so its SetUp runs before the first test. GoogleTest
// owns the object and deletes it; this pointer is kept only so that tests can ask for the folder.
auto *const desktop =
    static_cast<ClassRegistryDesktop *>(::testing::AddGlobalTestEnvironment(new ClassRegistryDesktop));

class ClassRegistry : public TemporaryHive {
protected:
    // Creates the key if needed and writes its default value, the one with the empty name. With
    // std::nullopt the key exists but has no default value, which is not the same as an empty
    // text.
    static void store(RegistryRoot root, const QString &key, const std::optional<QString> &defaultValue)
    {
        Registry registry(root);
        ASSERT_TRUE(registry.openKey(key, true));
        if (defaultValue)
            registry.writeString(QString(), *defaultValue);
    }
    static void expectRead(RegistryRoot root, const QString &key, int32_t status, const QString &value = QString())
    {
        const platform::KeyDefault read = readKeyDefault(root, key);
        EXPECT_EQ(read.status, status) << key.toStdString();
        // The value is compared only for a successful read, so callers that expect an error pass
        // none.
        if (status == ErrorSuccess) {
            EXPECT_EQ(read.value, value) << key.toStdString();
        }
    }
};

TEST_F(ClassRegistry, WithoutStoredKeysHtmReadsAsTheDefaultHtmlHandler)
{
    expectRead(RegistryRoot::ClassesRoot, QStringLiteral(".htm"), ErrorSuccess, QStringLiteral("webbrowser.desktop"));
    // Key names are matched without regard to case, here and in the command path below.
    expectRead(RegistryRoot::ClassesRoot, QStringLiteral(".HTM"), ErrorSuccess, QStringLiteral("webbrowser.desktop"));
    expectRead(RegistryRoot::ClassesRoot, QStringLiteral("webbrowser.desktop\\Shell\\OPEN\\command"), ErrorSuccess,
               plainProgram(desktop->folder()) + QStringLiteral(" \"%1\""));
}

TEST_F(ClassRegistry, TheOpenCommandIsTheExecLineWithItsFieldCodesAsAWindowsCommandLine)
{
    // Some rows show codes being dropped: %i, %c and %k vanish, so "--name=%c" leaves "--name=".
    // In "--url=%u %U" the first code becomes an unquoted %1 inside its argument and the second
    // one is left out.
    for (size_t i = 0; i < std::size(execCases); ++i) {
        SCOPED_TRACE(execCases[i].exec);
        expectRead(RegistryRoot::ClassesRoot, execId(i) + QStringLiteral("\\shell\\open\\command"), ErrorSuccess,
                   filled(execCases[i].command, desktop->folder()));
    }
}

TEST_F(ClassRegistry, WhatTheDesktopDoesNotKnowIsNotFound)
{
    // Besides unknown ids and an empty one, this covers partial paths: an installed entry answers
    // only for its full shell\open\command key, not for the id alone or for shell\open. Of the
    // extensions, .html is not answered although .htm is.
    for (const char *key : {"unknown.desktop\\shell\\open\\command", "htmlfile\\shell\\open\\command",
                            "\\shell\\open\\command", "webbrowser.desktop", "webbrowser.desktop\\shell\\open", ".html"})
        expectRead(RegistryRoot::ClassesRoot, QString::fromUtf8(key), ErrorFileNotFound);
}

TEST_F(ClassRegistry, StoredKeysWinOverTheDesktop)
{
    store(RegistryRoot::ClassesRoot, QStringLiteral(".htm"), QStringLiteral("htmlfile"));
    store(RegistryRoot::ClassesRoot, QStringLiteral("webbrowser.desktop\\shell\\open\\command"),
          QStringLiteral("stored %1"));
    // The stored text comes back as it was written, with its %1 unquoted, and not rebuilt from the
    // entry's Exec line.
    expectRead(RegistryRoot::ClassesRoot, QStringLiteral(".htm"), ErrorSuccess, QStringLiteral("htmlfile"));
    expectRead(RegistryRoot::ClassesRoot, QStringLiteral("WebBrowser.desktop\\shell\\open\\command"), ErrorSuccess,
               QStringLiteral("stored %1"));
}

TEST_F(ClassRegistry, AStoredKeyWithoutDefaultValueReadsEmpty)
{
    store(RegistryRoot::ClassesRoot, QStringLiteral(".htm"), std::nullopt);
    store(RegistryRoot::ClassesRoot, QStringLiteral("htmlfile\\shell\\open\\command"), std::nullopt);
    // An existing key without a value counts as an answer. It reads as an empty success and does
    // not fall back to webbrowser.desktop.
    expectRead(RegistryRoot::ClassesRoot, QStringLiteral(".htm"), ErrorSuccess, QString());
    // A key with only keys below it exists as well.
    expectRead(RegistryRoot::ClassesRoot, QStringLiteral("htmlfile\\shell"), ErrorSuccess, QString());
}

TEST_F(ClassRegistry, ADefaultValueThatIsNotTextIsInvalidData)
{
    // Creates the key first, because openKey with false below opens only a key that exists.
    store(RegistryRoot::ClassesRoot, QStringLiteral(".htm"), std::nullopt);
    Registry registry(RegistryRoot::ClassesRoot);
    ASSERT_TRUE(registry.openKey(QStringLiteral(".htm"), false));
    registry.writeInteger(QString(), 7);
    // A stored value of the wrong type is reported as an error and does not fall back to the
    // desktop's handler.
    expectRead(RegistryRoot::ClassesRoot, QStringLiteral(".htm"), ErrorInvalidData);
}

TEST_F(ClassRegistry, TheCurrentUserRootHasOnlyTheHive)
{
    // The same key succeeds under ClassesRoot, so this shows that the desktop's entries are not
    // consulted for the other root.
    expectRead(RegistryRoot::CurrentUser, QStringLiteral(".htm"), ErrorFileNotFound);
    store(RegistryRoot::CurrentUser, QStringLiteral("Software\\Lumiq"), QStringLiteral("value"));
    expectRead(RegistryRoot::CurrentUser, QStringLiteral("software\\lumiq"), ErrorSuccess, QStringLiteral("value"));
    // What is stored under one root must not show up under the other.
    expectRead(RegistryRoot::ClassesRoot, QStringLiteral("Software\\Lumiq"), ErrorFileNotFound);
}

}  // namespace
