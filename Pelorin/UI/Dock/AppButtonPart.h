#pragma once

#include "Pelorin/UI/Kit/DockParts.h"
#include "Pelorin/UI/Dock/DockViewModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the objects behind an app button's pieces share: the dock they stand in (whose parts
// they act on), the app, and whether it is one of the current mode's. Main thread only.
class AppButtonPart : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(DockViewModel* dock READ dock WRITE setDock NOTIFY dockChanged)
    Q_PROPERTY(QString bundleID READ bundleID WRITE setBundleID NOTIFY bundleIDChanged)
    Q_PROPERTY(bool inMode READ inMode WRITE setInMode NOTIFY inModeChanged)

public:
    explicit AppButtonPart(QObject* parent = nullptr);
    // For tests: the parts a dock would hand over.
    AppButtonPart(const DockParts& parts, const QString& bundleID, bool inMode,
                  QObject* parent = nullptr);
    ~AppButtonPart() override;

    DockViewModel* dock() const { return m_dock; }
    void setDock(DockViewModel* dock);
    const QString& bundleID() const { return m_bundleID; }
    void setBundleID(const QString& bundleID);
    bool inMode() const { return m_inMode; }
    void setInMode(bool inMode);

Q_SIGNALS:
    void dockChanged();
    void bundleIDChanged();
    void inModeChanged();

protected:
    QPointer<DockViewModel> m_dock;
    std::optional<DockParts> m_parts;
    QString m_bundleID;
    bool m_inMode = true;
};
