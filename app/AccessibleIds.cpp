/*
 * Copies each widget's object name into its accessible description as widgets are polished or
 * shown, through one event filter installed on the whole application.
 */
#include "app/AccessibleIds.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace kvx::app {

void AccessibleIds::installIfRequested() {
    // Only the exact value "1" turns this on; any other value, or no variable, leaves the
    // application untouched.
    if (qEnvironmentVariable(kVariable) != QLatin1String("1")) return;
    qApp->installEventFilter(new AccessibleIds(qApp));
}

bool AccessibleIds::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Polish || event->type() == QEvent::Show) {
        if (auto* widget = qobject_cast<QWidget*>(watched)) {
            const QString name = widget->objectName();
            // Unnamed widgets are skipped, and a description that already matches is not set
            // again.
            if (!name.isEmpty() && widget->accessibleDescription() != name) {
                widget->setAccessibleDescription(name);
            }
        }
    }
    // The filter never consumes an event.
    return QObject::eventFilter(watched, event);
}

}  // namespace kvx::app
