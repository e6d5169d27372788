/*
 * Exercises the translation component on a small window: a list of dotted keys, a language file
 * and a call to Translate that sets the properties the keys name. The fixture registers the window
 * with the component tree, which is how keys find their targets, and writes language files into a
 * temporary folder. The parameterised cases cover key lookup and value conversion one key at a
 * time. The single tests cover whole runs: the order of events, errors that stop a run, separators
 * and changes to the key list during a run.
 */
#include "ComponentTree.h"
#include "Lang.h"
#include "Probe.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>

namespace {

// A window "main" holding a tool bar with a tool button, and a probe; the
// translation component belongs to the window.
class TranslateFixture : public testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QMainWindow>();
        window->setObjectName(QStringLiteral("main"));
        window->setWindowTitle(QStringLiteral("Lumiq MP3 encoder"));
        auto *bar = window->addToolBar(QStringLiteral("bar"));
        bar->setObjectName(QStringLiteral("ToolBar2"));
        button = new QToolButton;
        button->setObjectName(QStringLiteral("ToolButton1"));
        button->setText(QStringLiteral("Add Files"));
        // The tool bar becomes the button's Qt parent, yet keys reach the button as
        // main.toolbutton1 and not through the bar. The case "the window owns the tool button"
        // relies on this.
        bar->addWidget(button);
        // The probe and the translation component are children of the window and are deleted with
        // it, so the fixture keeps plain pointers to them.
        probe = new Probe(window.get());
        probe->setObjectName(QStringLiteral("Probe1"));
        language = new TLanguage(window.get());
        language->setObjectName(QStringLiteral("Language1"));
        platform::ComponentTree::addWindow(window.get());
    }

    // The window leaves the tree before the fixture's pointer destroys it, so the tree keeps no
    // pointer to a dead window.
    void TearDown() override { platform::ComponentTree::removeWindow(window.get()); }

    // A language file with these lines under [Translations].
    QString languageFile(const QByteArray &lines, const QString &name = QStringLiteral("test.lng")) const
    {
        const QString path = dir.filePath(name);
        // WriteOnly truncates, so a second call with the same name replaces the contents. The file
        // is closed when the function returns, which is before a caller can translate from it.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Translations]\n" + lines + "\n");
        return path;
    }

    // Leaves the separator as the test set it, since list properties depend on it.
    void translate(const QStringList &keys, const QByteArray &lines)
    {
        language->SetProperties(keys);
        language->SetLanguageFile(languageFile(lines));
        language->Translate();
    }

    // Records the events as short lines.
    void recordEvents()
    {
        language->OnBeforeTranslation = [this](TLanguage *sender) {
            events << (sender == language ? QStringLiteral("before") : QStringLiteral("before: wrong sender"));
        };
        language->OnAfterTranslation = [this](TLanguage *sender) {
            events << (sender == language ? QStringLiteral("after") : QStringLiteral("after: wrong sender"));
        };
        language->OnTranslate = [this](TLanguage *sender, QObject *component, QString name, QString oldValue,
                                       QString &newValue) {
            // A key of a single part, such as "caption", addresses the application object, which
            // gets a readable name here.
            const QString owner = component == qApp ? QStringLiteral("application") : component->objectName();
            // With the right sender the first part is empty and the line would begin with a blank,
            // which trimmed removes. The texts stand in quotes, so blanks inside them survive.
            events << QStringLiteral("%1 %2.%3 '%4' -> '%5'")
                          .arg(sender == language ? QString() : QStringLiteral("wrong sender"), owner, name, oldValue,
                               newValue)
                          .trimmed();
        };
    }

    QTemporaryDir dir;
    std::unique_ptr<QMainWindow> window;
    QToolButton *button = nullptr;
    Probe *probe = nullptr;
    TLanguage *language = nullptr;
    QStringList events;
};

// One key list line and one file line; what the named property holds after.
struct KeyCase {
    const char *name;
    QString keyLine;
    QByteArray fileLine;
    const char *component;  // path from the application object
    const char *property;
    // The value has the property's own type, so a number case expects an int such as -12 and not
    // its text.
    QVariant expected;
};

// GoogleTest finds this function through the parameter's namespace and prints the case's name in
// place of its raw bytes.
void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << c.name;
}

class TranslateKeys : public TranslateFixture, public testing::WithParamInterface<KeyCase> {};

TEST_P(TranslateKeys, SetsWhatTheKeyNames)
{
    const KeyCase &c = GetParam();
    // Set for all cases: the list cases need it to split, and "text keeps separators" shows that
    // it does not affect plain text.
    language->SetSeparator(QStringLiteral(","));
    translate({c.keyLine}, c.fileLine);
    // The target has its own path, independent of the key being tested. This lets a case check
    // that a key which leads nowhere left the component as it was.
    QObject *target = platform::ComponentTree::resolve(QString::fromLatin1(c.component));
    ASSERT_NE(target, nullptr);
    const auto property = platform::ComponentTree::property(target, QString::fromLatin1(c.property));
    ASSERT_TRUE(property);
    // The tree translates "caption" into the Qt property that holds it, so the value is read
    // through the object and name it returns.
    EXPECT_EQ(property->object->property(property->name), c.expected);
}

const QStringList oldItems{QStringLiteral("old")};

// Hexadecimal values fill 32 bits, so $FFFFFFFF is -1, while -$10 is -16. In lists, blanks around
// items are dropped, and a separator at the end adds no item though one at the start does: "a,
// b,,c," gives a, b, an empty item and c. An empty text in the file counts as no entry.
INSTANTIATE_TEST_SUITE_P(
    Resolution, TranslateKeys,
    testing::Values(
        KeyCase{"window caption", "main.caption", "main.caption=Hauptfenster", "main", "caption", "Hauptfenster"},
        KeyCase{"names in another case", "MAIN.ToolButton1.CAPTION", "main.toolbutton1.caption=Dateien",
                "main.toolbutton1", "caption", "Dateien"},
        KeyCase{"inner blanks resolve but the file needs them too", "main . toolbutton1 . caption",
                "main.toolbutton1.caption=Dateien", "main.toolbutton1", "caption", "Add Files"},
        KeyCase{"inner blanks in both", "main . toolbutton1 . caption", "main . toolbutton1 . caption=Dateien",
                "main.toolbutton1", "caption", "Dateien"},
        KeyCase{"the window owns the tool button", "main.toolbar2.toolbutton1.caption",
                "main.toolbar2.toolbutton1.caption=Dateien", "main.toolbutton1", "caption", "Add Files"},
        KeyCase{"no entry", "main.toolbutton1.caption", "main.caption=x", "main.toolbutton1", "caption", "Add Files"},
        KeyCase{"empty text", "main.toolbutton1.caption", "main.toolbutton1.caption=", "main.toolbutton1", "caption",
                "Add Files"},
        KeyCase{"unknown property", "main.probe1.nothing", "main.probe1.nothing=x", "main.probe1", "text", "old"},
        KeyCase{"text", "main.probe1.text", "main.probe1.text=neu", "main.probe1", "text", "neu"},
        KeyCase{"text keeps separators", "main.probe1.text", "main.probe1.text=a, b", "main.probe1", "text", "a, b"},
        KeyCase{"decimal", "main.probe1.number", "main.probe1.number=  -12", "main.probe1", "number", -12},
        KeyCase{"plus sign", "main.probe1.number", "main.probe1.number=+7", "main.probe1", "number", 7},
        KeyCase{"dollar hex", "main.probe1.number", "main.probe1.number=$1f", "main.probe1", "number", 31},
        KeyCase{"x hex", "main.probe1.number", "main.probe1.number=X10", "main.probe1", "number", 16},
        KeyCase{"0x hex", "main.probe1.number", "main.probe1.number=0x10", "main.probe1", "number", 16},
        KeyCase{"negative hex", "main.probe1.number", "main.probe1.number=-$10", "main.probe1", "number", -16},
        KeyCase{"hex takes 32 bits", "main.probe1.number", "main.probe1.number=$FFFFFFFF", "main.probe1", "number", -1},
        KeyCase{"smallest int", "main.probe1.number", "main.probe1.number=-2147483648", "main.probe1", "number",
                INT32_MIN},
        KeyCase{"list", "main.probe1.items", "main.probe1.items=a, b,,c,", "main.probe1", "items",
                QStringList{"a", "b", "", "c"}},
        KeyCase{"list starting with a separator", "main.probe1.items", "main.probe1.items=,a", "main.probe1", "items",
                QStringList{"", "a"}},
        KeyCase{"other kinds untouched", "main.probe1.flag", "main.probe1.flag=true", "main.probe1", "flag", false}),
    [](const testing::TestParamInfo<KeyCase> &info) {
        std::string name = info.param.name;
        // Test names allow only letters, digits and underscores, so "0x hex" becomes "0x_hex". The
        // cast is needed because isalnum is undefined for negative char values.
        for (char &c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST_F(TranslateFixture, PropertiesOfPropertiesAreNotReached)
{
    recordEvents();
    const QString family = window->font().family();
    translate({QStringLiteral("main.font.family")}, "main.font.family=Nonexistent Font");
    EXPECT_EQ(window->font().family(), family);
    // There is no event for the key between the two notifications, so the lookup ended before the
    // handler was reached.
    EXPECT_EQ(events, (QStringList{"before", "after"}));
}

TEST_F(TranslateFixture, EventsComeInOrderWithTheOldTextOfTextPropertiesOnly)
{
    recordEvents();
    translate({"main.caption", "   ", "main.probe1.number", "main.probe1.missing", "main.toolbutton1.caption",
               "main.nothing.caption", "caption"},
              "main.caption=Titel\nmain.probe1.number=9\nmain.probe1.missing=m\nmain.toolbutton1.caption=\n"
              "main.nothing.caption=n\ncaption=App");
    // Three kinds of key raise no event: the blank one, the one with an empty text and the one
    // whose component does not exist. A missing property on an existing component still raises
    // one. The old text is filled for the window's caption but stays empty for the number.
    EXPECT_EQ(events, (QStringList{"before", "main.caption 'Lumiq MP3 encoder' -> 'Titel'", "Probe1.number '' -> '9'",
                                   "Probe1.missing '' -> 'm'", "application.caption '' -> 'App'", "after"}));
    EXPECT_EQ(window->windowTitle(), "Titel");
    EXPECT_EQ(probe->Number, 9);
}

TEST_F(TranslateFixture, TheHandlersTextIsApplied)
{
    language->OnTranslate = [](TLanguage *, QObject *, QString name, QString, QString &newValue) {
        // An empty text from the handler is applied, unlike an empty text in the file, which is
        // skipped before the handler is called.
        newValue = name == "text" ? QString() : newValue.toUpper();
    };
    translate({"main.probe1.text", "main.caption"}, "main.probe1.text=neu\nmain.caption=titel");
    EXPECT_EQ(probe->Text, "");
    EXPECT_EQ(window->windowTitle(), "TITEL");
}

TEST_F(TranslateFixture, ANumberThatIsNotOneStopsTheRun)
{
    // 2147483648 is one more than the largest int, and $100000000 needs 33 bits. The others are
    // malformed, or carry a blank at the end, which is refused although blanks before a number are
    // accepted.
    for (const char *text : {"12a", "1 ", "$", "0x", "-", "2147483648", "$100000000", "1.5"}) {
        SCOPED_TRACE(text);
        events.clear();
        // Each round changes the text before it fails, so it starts again from known values. The
        // number needs no reset because it stays at 5.
        probe->Text = "old";
        probe->Items = oldItems;
        recordEvents();
        language->SetProperties({"main.probe1.text", "main.probe1.number", "main.probe1.items"});
        // The quotes keep the blank at the end of "1 ", which would otherwise be lost when the
        // file is read.
        language->SetLanguageFile(
            languageFile("main.probe1.text=neu\nmain.probe1.number=\"" + QByteArray(text) + "\"\nmain.probe1.items=a"));
        try {
            language->Translate();
            ADD_FAILURE() << "no error";
        } catch (const EConvertError &error) {
            EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("'%1' is not a valid integer value").arg(text));
        }
        // Keys before the failing one stay applied and those after it are not reached. Nothing is
        // rolled back.
        EXPECT_EQ(probe->Text, "neu");
        EXPECT_EQ(probe->Number, 5);
        EXPECT_EQ(probe->Items, oldItems);
        // The last event is the one for the failing number, so the closing notification is not
        // raised after an error.
        EXPECT_EQ(events.last(), QStringLiteral("Probe1.number '' -> '%1'").arg(text));
    }
}

TEST_F(TranslateFixture, AMissingFileChangesNothingButRaisesBothNotifications)
{
    recordEvents();
    language->SetProperties({"main.caption", "main.probe1.text"});
    language->SetLanguageFile(dir.filePath("absent.lng"));
    language->Translate();
    EXPECT_EQ(events, (QStringList{"before", "after"}));
    EXPECT_EQ(window->windowTitle(), "Lumiq MP3 encoder");
    EXPECT_EQ(probe->Text, "old");
}

// Each run sets only what its file contains and restores nothing. After the French file the title
// is "Titre", while the button still shows the German "Dateien".
TEST_F(TranslateFixture, ASecondFileLeavesMissingKeysInTheFirstLanguage)
{
    language->SetProperties({"main.caption", "main.toolbutton1.caption"});
    language->SetLanguageFile(languageFile("main.caption=Titel\nmain.toolbutton1.caption=Dateien", "German.lng"));
    language->Translate();
    language->SetLanguageFile(languageFile("main.caption=Titre", "French.lng"));
    language->Translate();
    EXPECT_EQ(window->windowTitle(), "Titre");
    EXPECT_EQ(button->text(), "Dateien");
}

struct SeparatorCase {
    QString separator;
    QString stored;
    QByteArray text;
    QStringList items;
};

// An empty or blank separator is stored as a comma, and others are kept exactly, blanks included.
// With " ; " the text "a ; b;c ; " gives "a" and "b;c", because the bare semicolon does not match
// and the one at the end adds no item.
TEST_F(TranslateFixture, SeparatorRuleAndListSplitting)
{
    const SeparatorCase cases[] = {
        {"", ",", "a,b", {"a", "b"}},      {"   ", ",", "a,b", {"a", "b"}},
        {";", ";", "a,b;c", {"a,b", "c"}}, {" ; ", " ; ", "a ; b;c ; ", {"a", "b;c"}},
        {" ; ", " ; ", " ; a", {"", "a"}},
    };
    for (const SeparatorCase &c : cases) {
        SCOPED_TRACE(c.separator.toStdString() + "|" + c.text.toStdString());
        language->SetSeparator(c.separator);
        EXPECT_EQ(language->Separator(), c.stored);
        // The single quotes preserve blanks at both ends of the text, which the separators with
        // blanks depend on.
        translate({"main.probe1.items"}, "main.probe1.items='" + c.text + "'");
        EXPECT_EQ(probe->Items, c.items);
    }
}

// A separator that was never set stays empty, whereas setting an empty one turns it into a comma.
// Without one, " a,b " becomes the single item "a,b".
TEST_F(TranslateFixture, WithoutASeparatorTheTrimmedTextIsTheOnlyItem)
{
    EXPECT_EQ(language->Separator(), "");
    translate({"main.probe1.items"}, "main.probe1.items=' a,b '");
    EXPECT_EQ(probe->Items, QStringList{"a,b"});
}

// The run goes on over the keys it started with, whoever replaces the list.
TEST_F(TranslateFixture, AReplacedKeyListLeavesTheRunOnTheKeysItStartedWith)
{
    // The first key addresses the component's own key list, so applying its text replaces the list
    // while the run is going through it.
    const QStringList keys{"main.language1.properties", "main.probe1.text", "main.caption"};
    const QByteArray lines = "main.language1.properties=main.probe1.number\nmain.probe1.text=neu\nmain.caption=Haupt";
    const std::function<void()> replacements[] = {
        [] {},  // by the translated key alone
        [this] {
            language->OnTranslate = [this](TLanguage *, QObject *, QString, QString, QString &) {
                language->SetProperties({QStringLiteral("main.probe1.flag")});
            };
        },
    };
    for (const auto &replace : replacements) {
        probe->Text = QStringLiteral("old");
        window->setWindowTitle(QStringLiteral("Lumiq MP3 encoder"));
        // The first round installs no handler. The second replaces the list from within the event,
        // which happens for each key translated.
        replace();
        translate(keys, lines);
        EXPECT_EQ(probe->Text, QStringLiteral("neu"));
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Haupt"));
        // Confirms that the list really was replaced; otherwise the two checks above would pass
        // without testing anything.
        EXPECT_NE(language->Properties(), keys);
    }
}

TEST_F(TranslateFixture, PropertiesAreFilledInPlaceOrCopied)
{
    // The address is kept to show that setting the property assigns into the same list, so
    // references handed out earlier stay valid.
    const QStringList *list = &language->Properties();
    language->Properties().append("main.caption");
    language->setProperty("Properties", QStringList{"main.probe1.text"});
    EXPECT_EQ(&language->Properties(), list);
    EXPECT_EQ(language->Properties(), QStringList{"main.probe1.text"});
    language->setProperty("LanguageFile", languageFile("main.probe1.text=neu"));
    EXPECT_EQ(probe->Text, "old");  // setting the file does not translate
    language->Translate();
    EXPECT_EQ(probe->Text, "neu");
}

}  // namespace
