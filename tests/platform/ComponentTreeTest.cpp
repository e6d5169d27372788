// The ownership tree that translation keys are resolved in: windows by form
// name, their named components flat whatever the widget nesting, properties
// by name and kind, "caption" through the alias.
#include "ComponentTree.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using platform::ComponentTree;
using Kind = platform::ComponentTree::PropertyKind;

// A non-visual component with a property of each kind.
class Component : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER caption)
    Q_PROPERTY(int count MEMBER count)
    Q_PROPERTY(QStringList lines MEMBER lines)
    Q_PROPERTY(Mode mode MEMBER mode)
    Q_PROPERTY(bool enabled MEMBER enabled)
    Q_PROPERTY(qint64 total MEMBER total)
public:
    // Mode stands for a type that is neither text, whole number nor list of lines. A property of
    // this type must still be found by name, but its kind is expected to be Other, as for bool and
    // qint64.
    enum class Mode { Off, On };
    Q_ENUM(Mode)

    using QObject::QObject;
    QString caption;
    int count = 0;
    QStringList lines;
    Mode mode = Mode::Off;
    bool enabled = false;
    qint64 total = 0;
};

// Parent is deduced apart from T because widgets take a QWidget as parent while QAction and
// QObject take a QObject. The parent owns the new object, so callers must not delete what they get
// back.
template <class T, class Parent>
T *named(Parent *parent, const char *name)
{
    auto *object = new T(parent);
    // The names are UTF-8 bytes, so "\xc3\x84rger1" becomes the seven-letter-and-digit name
    // starting with one Ä.
    object->setObjectName(QString::fromUtf8(name));
    return object;
}

// A small main window: a tool button in a tool bar, a menu with an item in a
// submenu, a popup menu, non-visual components, a nested dialog with a part
// of its own, and the options window held as a child of the main window.
class ComponentTreeTest : public ::testing::Test {
protected:
    // Builds and names everything first and hands the two windows to the tree last, main before
    // settings. The popup and the nested dialog are never added, so they can be reached just as
    // components of main.
    ComponentTreeTest()
    {
        main->setObjectName("main");
        main->setWindowTitle("Lumiq MP3 encoder");
        auto *toolBar = named<QToolBar>(main.get(), "ToolBar2");
        main->addToolBar(toolBar);
        toolButton = named<QToolButton>(toolBar, "ToolButton1");
        toolButton->setText("Add Files");
        // The button already has the tool bar as its parent. Adding it gives it a place in the
        // layout and leaves the ownership as it was.
        toolBar->addWidget(toolButton);

        fileMenu = named<QMenu>(main.get(), "File1");
        fileMenu->setTitle("File");
        // Adding a menu to a menu bar does not move its ownership, so File1 stays a child of main.
        main->menuBar()->addMenu(fileMenu);
        auto *products = named<QMenu>(fileMenu, "LumiqSoftwareProducts1");
        fileMenu->addMenu(products);
        // The item sits three levels down, main, File1, LumiqSoftwareProducts1, Wavforge1, yet its
        // path in the tests is the flat "main.wavforge1".
        productItem = named<QAction>(products, "Wavforge1");
        productItem->setText("MP3 Encoder");
        products->addAction(productItem);

        auto *popup = named<QMenu>(main.get(), "BcBarPopupMenu1");
        popup->addAction(named<QAction>(popup, "AddFile1"));

        gogo = named<Component>(main.get(), "gogo");
        named<QObject>(main.get(), "url");
        named<QObject>(main.get(), "\xc3\x84rger1");  // "Ärger1"
        named<QObject>(main.get(), "Stop1");

        auto *dialog = named<QDialog>(main.get(), "OpenDialog1");
        named<QPushButton>(dialog, "Inner1");

        // A Qt child of main that is also added as a window of its own. That makes
        // "settings.checkbox1" resolve and "main.settings" miss.
        settings = named<QDialog>(main.get(), "settings");
        named<QPushButton>(settings, "CheckBox1");

        ComponentTree::addWindow(main.get());
        ComponentTree::addWindow(settings);
    }

    // Owns the whole set through Qt parents. The raw pointers below point into it and dangle once
    // it is reset. Nothing here takes the windows out of the tree again; they leave it when they
    // are destroyed.
    std::unique_ptr<QMainWindow> main = std::make_unique<QMainWindow>();
    QToolButton *toolButton = nullptr;
    QMenu *fileMenu = nullptr;
    QAction *productItem = nullptr;
    Component *gogo = nullptr;
    QDialog *settings = nullptr;
};

// Turns a miss into a name no object here has, so hits and misses share one table and a failure
// prints readable text.
std::string nameOf(const QObject *object)
{
    return object ? object->objectName().toStdString() : "(none)";
}

TEST_F(ComponentTreeTest, PathsFindTheWindowsAndTheirComponentsFlat)
{
    const struct {
        QString path;
        QString found;
    } cases[] = {
        {"main", "main"},
        {"main.toolbutton1", "ToolButton1"},
        {"MAIN.ToolButton1", "ToolButton1"},
        {" main . toolbutton1 ", "ToolButton1"},
        {"main.file1", "File1"},
        {"main.wavforge1", "Wavforge1"},
        {"main.addfile1", "AddFile1"},
        {"main.gogo", "gogo"},
        {"main.url", "url"},
        {"main.opendialog1", "OpenDialog1"},
        {"settings.checkbox1", "CheckBox1"},
        {"main.\xc3\x84RGER1", "\xc3\x84rger1"},
        // A tool bar, a menu or a window's component owns nothing.
        {"main.toolbar2.toolbutton1", "(none)"},
        {"main.file1.wavforge1", "(none)"},
        {"main.toolbutton1.toolbutton1", "(none)"},
        // Only windows hang off the application object.
        {"toolbutton1", "(none)"},
        // A nested dialog's parts and the other windows are not the window's.
        {"main.inner1", "(none)"},
        {"main.settings", "(none)"},
        {"main.checkbox1", "(none)"},
        // Case is folded for A to Z only.
        {"main.\xc3\xa4rger1", "(none)"},
        {"main.\xc5\xbftop1", "(none)"},  // "ſtop1": long s folds to s in Unicode, not here
        {"", "(none)"},
        {"main.", "(none)"},
        {".main", "(none)"},
        {"nowhere.toolbutton1", "(none)"},
    };
    // Taking " main . toolbutton1 ": the parts are split at the dot, stripped of blanks and
    // compared without regard to A to Z case, which gives ToolButton1. "\xc3\x84RGER1" matches
    // since its Ä is the same character as in the name and the rest folds.
    for (const auto &c : cases)
        EXPECT_EQ(nameOf(ComponentTree::resolve(c.path)), c.found.toStdString()) << c.path.toStdString();
}

TEST_F(ComponentTreeTest, ATranslationKeyReachesTheToolButtonCaption)
{
    // The last dot parts the key: "main.toolbutton1" is the component path and "caption" the
    // property name.
    const ComponentTree::Key key = ComponentTree::resolveKey("main.toolbutton1.caption");
    // Stops the test on a mismatch, since the component is used below.
    ASSERT_EQ(key.component, toolButton);
    EXPECT_EQ(key.propertyName, "caption");

    const auto caption = ComponentTree::property(key.component, key.propertyName);
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->kind, Kind::Text);
    EXPECT_EQ(caption->object->property(caption->name).toString(), "Add Files");
    // The write goes through the name the lookup returned, "text" for a button. Writing to
    // "caption" directly would just make a dynamic property and leave the label as it was, which
    // the next check would show.
    caption->object->setProperty(caption->name, "Dateien");
    EXPECT_EQ(toolButton->text(), "Dateien");
}

TEST_F(ComponentTreeTest, KeysSplitIntoComponentAndPropertyName)
{
    // The property name comes back trimmed but in the case it was written in, and also when the
    // component is not found. A key without a dot belongs to the application object, whereas
    // ".caption" has an empty path and finds nothing.
    const struct {
        QString key;
        QObject *component;
        QString propertyName;
    } cases[] = {
        {"main.caption", main.get(), "caption"},
        {" main . toolbutton1 . CAPTION ", toolButton, "CAPTION"},
        {"caption", qApp, "caption"},
        {".caption", nullptr, "caption"},
        {"main.toolbar2.toolbutton1.caption", nullptr, "caption"},
        {"main.font.name", nullptr, "name"},
    };
    for (const auto &c : cases) {
        const ComponentTree::Key key = ComponentTree::resolveKey(c.key);
        EXPECT_EQ(key.component, c.component) << c.key.toStdString();
        EXPECT_EQ(key.propertyName, c.propertyName) << c.key.toStdString();
    }
}

TEST_F(ComponentTreeTest, PropertiesByNameAndKind)
{
    const struct {
        QString path;
        QString property;
        QByteArray name;  // empty: no such property
        // Not looked at in rows with an empty name.
        Kind kind;
    } cases[] = {
        {"main.gogo", "caption", "Caption", Kind::Text},  // a real property comes before the alias
        {"main.gogo", "COUNT", "count", Kind::Integer},
        {"main.gogo", "Lines", "lines", Kind::Lines},
        {"main.gogo", "mode", "mode", Kind::Other},
        {"main.gogo", "enabled", "enabled", Kind::Other},
        {"main.gogo", "total", "total", Kind::Other},
        {"main.gogo", "objectname", "objectName", Kind::Text},
        {"main.gogo", "nothing", "", Kind::Other},
        {"main.url", "caption", "", Kind::Other},
        {"main", "caption", "windowTitle", Kind::Text},
        {"main.toolbutton1", "Caption", "text", Kind::Text},
        {"main.toolbutton1", "width", "width", Kind::Integer},
        {"main.file1", "caption", "title", Kind::Text},
        {"main.wavforge1", "caption", "text", Kind::Text},
        {"main.toolbar2", "caption", "", Kind::Other},
    };
    for (const auto &c : cases) {
        // Each path in the table must resolve, so that a missing property is told apart from a
        // missing component.
        QObject *component = ComponentTree::resolve(c.path);
        ASSERT_TRUE(component) << c.path.toStdString();
        const auto property = ComponentTree::property(component, c.property);
        const std::string where = (c.path + "." + c.property).toStdString();
        if (c.name.isEmpty()) {
            EXPECT_FALSE(property) << where;
            continue;
        }
        ASSERT_TRUE(property) << where;
        // The alias changes the property's name, not its owner: for "main.file1" and "caption" it
        // is "title" on the menu itself.
        EXPECT_EQ(property->object, component) << where;
        EXPECT_EQ(property->name, c.name) << where;
        EXPECT_EQ(property->kind, c.kind) << where;
    }
    EXPECT_FALSE(ComponentTree::property(qApp, "caption"));
}

TEST_F(ComponentTreeTest, CaptionWritesReachWhatTheUserSees)
{
    // A failed assertion here leaves the lambda, not the test, so the remaining writes and the
    // checks below still run.
    const auto write = [](const QString &path, const QString &text) {
        const auto caption = ComponentTree::property(ComponentTree::resolve(path), "caption");
        ASSERT_TRUE(caption) << path.toStdString();
        caption->object->setProperty(caption->name, text);
    };
    write("main", "Lumiq MP3-Kodierer");
    write("main.file1", "Datei");
    write("main.wavforge1", "MP3-Kodierer");

    EXPECT_EQ(main->windowTitle(), "Lumiq MP3-Kodierer");
    EXPECT_EQ(fileMenu->menuAction()->text(), "Datei");  // what the menu bar shows
    EXPECT_EQ(productItem->text(), "MP3-Kodierer");
}

TEST_F(ComponentTreeTest, WindowsKeepTheirCreationOrderAndLeaveWhenDestroyed)
{
    auto twin = std::make_unique<QDialog>();
    // "Main" and the fixture's "main" are the same name once case is folded, so a lookup has two
    // candidates and the one added first must win.
    twin->setObjectName("Main");
    ComponentTree::addWindow(twin.get());
    EXPECT_EQ(ComponentTree::window("MAIN"), main.get());

    // Destroys the window without calling removeWindow first. The tree must drop the entry by
    // itself, or the next lookup would return a dangling pointer.
    main.reset();
    EXPECT_EQ(ComponentTree::window("main"), twin.get());
    // The twin is still alive here, so this checks removal on request, apart from removal by
    // destruction.
    ComponentTree::removeWindow(twin.get());
    EXPECT_EQ(ComponentTree::window("main"), nullptr);
}

}  // namespace

#include "ComponentTreeTest.moc"
