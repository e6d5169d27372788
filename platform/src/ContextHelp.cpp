#include "ContextHelp.h"

#include "ErrorReport.h"
#include "HelpSystem.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

namespace platform {
namespace {

int helpContext(const QObject &object)
{
    return object.property("HelpContext").toInt();
}

// The window a popup belongs to: menus and drop-down lists are windows of
// their own, parented to the window they open from.
QWidget *hostWindow(QWidget *widget)
{
    while (widget && (!widget->isWindow() || widget->windowType() == Qt::Popup))
        widget = widget->parentWidget();
    return widget;
}

void requestHelp(QWidget &receiver)
{
    int context = 0;
    QWidget *window = hostWindow(&receiver);
    if (!qobject_cast<QMenu *>(&receiver)) {
        QWidget *carrier = &receiver;
        while (carrier && helpContext(*carrier) == 0 && carrier != window)
            carrier = carrier->parentWidget();
        if (!carrier || helpContext(*carrier) == 0)
            return;
        context = helpContext(*carrier);
    }
    QString helpFile = window ? window->property("HelpFile").toString() : QString();
    if (helpFile.isEmpty())
        helpFile = applicationHelpFile();
    helpSystem().RequestContext(context, helpFile);
}

class ContextHelpFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The key reaches the window's platform object first and the focused
        // widget next; only the widget counts.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto &key = static_cast<const QKeyEvent &>(*event);
        if (key.key() != Qt::Key_F1 || key.modifiers() != Qt::NoModifier)
            return false;
        runReported([&] { requestHelp(static_cast<QWidget &>(*watched)); });
        return true;
    }
};

}  // namespace

void installContextHelp(QApplication &app)
{
    const QString name = QStringLiteral("ContextHelpFilter");
    if (app.findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new ContextHelpFilter(&app);
    filter->setObjectName(name);
    app.installEventFilter(filter);
}

}  // namespace platform
