#include "ComponentTree.h"
#include "Lang.h"
#include "MainWindowFixture.h"

#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using platform::ComponentTree;

struct Caption {
    const char *key;
    const char *original;
};

// The keys of Language1 in their order, with the captions they replace.
const Caption captionTable[] = {
    {"main.caption", "Lumiq MP3 encoder"},
    {"main.toolbutton1.caption", "Add Files"},
    {"main.toolbutton2.caption", "Delete"},
    {"main.toolbutton4.caption", "Covert"},
    {"main.toolbutton5.caption", "Stop"},
    {"main.toolbutton7.caption", "Settings"},
    {"main.file1.caption", "File"},
    {"main.conversion1.caption", "Action"},
    {"main.options1.caption", "Options"},
    {"main.help1.caption", "Help"},
    {"main.addfile2.caption", "Add File(s)"},
    {"main.removefile1.caption", "Remove File"},
    {"main.clearfilelist1.caption", "Clear File List"},
    {"main.exit1.caption", "Exit"},
    {"main.conver1.caption", "Convert"},
    {"main.stopconversion1.caption", "Stop conversion"},
    {"main.configure1.caption", "Configure..."},
    {"main.language2.caption", "Language..."},
    {"main.contents1.caption", "Contents"},
    {"main.homepage1.caption", "Home Page"},
    {"main.echsupport1.caption", "Tech Support"},
    {"main.lumiqsoftwareproducts1.caption", "Lumiq Software Products"},
    {"main.about1.caption", "About"},
    {"main.addfile1.caption", "Add File"},
    {"main.deletefile1.caption", "Delete File"},
    {"main.clearall1.caption", "Clear All"},
    {"main.convert1.caption", "Convert"},
};

// What the key's property holds now.
QString captionOf(const char *key)
{
    const ComponentTree::Key resolved = ComponentTree::resolveKey(QString::fromLatin1(key));
    const auto property = ComponentTree::property(resolved.component, resolved.propertyName);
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
    for (const Caption &caption : captionTable)
        keys << QString::fromLatin1(caption.key);
    EXPECT_EQ(language().Properties(), keys);
    EXPECT_EQ(language().Separator(), ",");
    EXPECT_EQ(language().LanguageFile(), "");
}

TEST_F(MainWindowLanguage, EveryKeyNamesTheCaptionItReplaces)
{
    for (const Caption &caption : captionTable)
        EXPECT_EQ(captionOf(caption.key), QString::fromUtf8(caption.original)) << caption.key;
}

TEST_F(MainWindowLanguage, AFileWithEveryKeyReplacesEveryCaptionShown)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("Test.lng"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Translations]\n");
    for (int i = 0; i < std::ssize(captionTable); ++i)
        file.write(QByteArray(captionTable[i].key) + "=\xC3\x9C" + QByteArray::number(i) + "\n");
    file.close();

    language().SetLanguageFile(name);
    language().Translate();
    for (int i = 0; i < std::ssize(captionTable); ++i)
        EXPECT_EQ(captionOf(captionTable[i].key), QStringLiteral("Ü%1").arg(i)) << captionTable[i].key;
    // What the user sees: the title, a tool button, a menu of the bar.
    EXPECT_EQ(window->windowTitle(), "Ü0");
    EXPECT_EQ(component<QToolButton>("ToolButton1")->text(), "Ü1");
    EXPECT_EQ(component<QMenu>("File1")->menuAction()->text(), "Ü6");
}

}  // namespace
