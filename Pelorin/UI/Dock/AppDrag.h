#pragma once

#include "Pelorin/UI/Dock/AppButtonPart.h"

#include <QPixmap>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// A drag of an app button: it carries the app under the dock's own type, offered to be moved
// or copied, and shows the app's icon at the dock's icon size centred under the pointer (nothing
// for an app without an icon), on a desktop without a compositor too. Main thread only.
class AppDrag : public AppButtonPart {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit AppDrag(QObject* parent = nullptr);
    ~AppDrag() override;

    // Runs a drag from `source` (the button) to its end: it returns once the drag was dropped
    // or cancelled.
    Q_INVOKABLE void start(QQuickItem* source);

private:
    // The icon as the drag shows it: `side` logical pixels square at `ratio` device pixels to
    // one; null without an icon.
    QPixmap picture(int side, qreal ratio) const;
};
