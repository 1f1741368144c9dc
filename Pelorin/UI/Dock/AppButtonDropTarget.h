#pragma once

#include "Pelorin/UI/Dock/AppButtonPart.h"
#include "Pelorin/UI/Dock/DockDrop.h"
#include "Pelorin/UI/Kit/DockParts.h"
#include "Pelorin/UI/Dock/DockViewModel.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What an app button does with a drop: files open with its app; an app button of the dock
// dropped on it moves next to it in the current mode. A drop is taken only when something was
// opened or moved. Main thread only.
class AppButtonDropTarget : public AppButtonPart {
    Q_OBJECT
    QML_ELEMENT
    // The MIME type of a dragged app button.
    Q_PROPERTY(QString appType READ appType CONSTANT)

public:
    explicit AppButtonDropTarget(QObject* parent = nullptr);
    // For tests: the parts a dock would hand over.
    AppButtonDropTarget(const DockParts& parts, const QString& bundleID, bool inMode,
                        QObject* parent = nullptr);
    ~AppButtonDropTarget() override;

    static QString appType() { return DockDrop::appType; }

    // Whether a drag with these formats and URLs has anything this button would take.
    Q_INVOKABLE bool accepts(const QStringList& formats, const QList<QUrl>& urls) const;
    // Carries out a drop at (`x`, `y`) of the button; `appData` is the data of a dragged app
    // button, when the drag has one. True when something was opened or moved.
    Q_INVOKABLE bool drop(const QStringList& formats, const QList<QUrl>& urls,
                          const QString& appData, double x, double y);
    // The same for items already read, with the dock's edge and icon size given.
    bool drop(const QList<DockDrop>& items, bool vertical, double iconSize, double x, double y);
};
