// A Qt input plugin for the real window program, loaded by the test through
// QT_PLUGIN_PATH and QT_QPA_GENERIC_PLUGINS: when the first message box
// shows, it writes the box's text into the file WAVFORGE_TEST_BOX_SHOWN names,
// so the test knows the box is open. The program itself knows nothing of it.

#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QMessageBox>
#include <QSaveFile>

namespace {

class BoxShownReporter : public QObject {
public:
    BoxShownReporter() { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto *box = qobject_cast<QMessageBox *>(watched);
        if (event->type() == QEvent::Show && box) {
            QCoreApplication::instance()->removeEventFilter(this);
            // Whole or not at all: the test reads it as soon as it is there.
            QSaveFile file(qEnvironmentVariable("WAVFORGE_TEST_BOX_SHOWN"));
            if (file.open(QIODevice::WriteOnly)) {
                file.write(box->text().toUtf8());
                file.commit();
            }
        }
        return false;
    }
};

}  // namespace

class BoxShownPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "BoxShownPlugin.json")

public:
    QObject *create(const QString &, const QString &) override { return new BoxShownReporter; }
};

#include "BoxShownPlugin.moc"
