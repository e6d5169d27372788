// A Qt input plugin for the real window program, loaded by the test through
// QT_PLUGIN_PATH and QT_QPA_GENERIC_PLUGINS: once the main window shows, it
// presses "Covert" as a user would, so the program is converting when the
// test sends its signal. The program itself knows nothing of it.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QPointer>
#include <QWidget>

namespace {

class ConvertPresser : public QObject {
public:
    ConvertPresser() { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("main")) {
            QCoreApplication::instance()->removeEventFilter(this);
            // After the show has run its course, as a user's press would be.
            QPointer<QAbstractButton> button = watched->findChild<QAbstractButton *>(QStringLiteral("ToolButton4"));
            QMetaObject::invokeMethod(
                this,
                [button] {
                    if (button)
                        button->click();
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

}  // namespace

class PressConvertPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "PressConvertPlugin.json")

public:
    QObject *create(const QString &, const QString &) override { return new ConvertPresser; }
};

#include "PressConvertPlugin.moc"
