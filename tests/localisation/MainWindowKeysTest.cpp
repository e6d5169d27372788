/*
 * Checks the main window's translation component against the shared caption table, using the real
 * window from the fixture. The tests look at the key list itself, then at the captions the keys
 * lead to, and last at what a complete language file changes. Captions are read back through the
 * same component tree that resolves the keys.
 */
#include "ComponentTree.h"
#include "Lang.h"
#include "MainWindowCaptions.h"
#include "MainWindowFixture.h"

#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using platform::ComponentTree;

// What the key's property holds now.
QString captionOf(const char *key)
{
    const ComponentTree::Key resolved = ComponentTree::resolveKey(QString::fromLatin1(key));
    const auto property = ComponentTree::property(resolved.component, resolved.propertyName);
    // The marker matches no caption in the table, so a key that leads nowhere fails the comparison
    // and shows its cause.
    return property ? property->object->property(property->name).toString() : QStringLiteral("<unresolved>");
}

class MainWindowLanguage : public MainWindowFixture {
protected:
    TLanguage &language() const { return window->Language1(); }
};

TEST_F(MainWindowLanguage, Language1HoldsTheCaptionKeysInOrder)
{
    EXPECT_EQ(ComponentTree::component(window.get(), QStringLiteral("language1")), &language());
    QStringList keys;
    for (const MainWindowCaption &caption : mainWindowCaptionTable)
        keys << QString::fromLatin1(caption.key);
    EXPECT_EQ(language().Properties(), keys);
    EXPECT_EQ(language().Separator(), ",");
    EXPECT_EQ(language().LanguageFile(), "");
}

TEST_F(MainWindowLanguage, EveryKeyNamesTheCaptionItReplaces)
{
    for (const MainWindowCaption &caption : mainWindowCaptionTable)
        EXPECT_EQ(captionOf(caption.key), QString::fromUtf8(caption.original)) << caption.key;
}

TEST_F(MainWindowLanguage, AFileWithEveryKeyReplacesEveryCaptionShown)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("Test.lng"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Translations]\n");
    // Each key gets a text with its own row number, so a text landing on the wrong control is
    // noticed. The two escaped bytes are Ü in UTF-8.
    for (int i = 0; i < std::ssize(mainWindowCaptionTable); ++i)
        file.write(QByteArray(mainWindowCaptionTable[i].key) + "=\xC3\x9C" + QByteArray::number(i) + "\n");
    // Closing writes out the buffered lines before Translate reads the file by name.
    file.close();

    language().SetLanguageFile(name);
    language().Translate();
    for (int i = 0; i < std::ssize(mainWindowCaptionTable); ++i)
        EXPECT_EQ(captionOf(mainWindowCaptionTable[i].key), QStringLiteral("Ü%1").arg(i))
            << mainWindowCaptionTable[i].key;
    // What the user sees: the title, a tool button, a menu of the bar.
    EXPECT_EQ(window->windowTitle(), "Ü0");
    EXPECT_EQ(component<QToolButton>("ToolButton1")->text(), "Ü1");
    EXPECT_EQ(component<QMenu>("File1")->menuAction()->text(), "Ü6");
}

}  // namespace
