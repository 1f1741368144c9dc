#pragma once

#include "Pelorin/Core/MinimizedWindows.h"
#include "Pelorin/UI/Dock/StackTilePart.h"

#include <QIcon>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the dock tile of one minimized window shows and does: its app's icon, the window's title
// as the tooltip, a label naming app and window, and bringing the window back (a click, or "Show
// Window" in its menu), after which the tile leaves the dock at once. Main thread only.
class MinimizedTileModel : public StackTilePart {
    Q_OBJECT
    QML_ELEMENT
    // The window's id as text, as the dock lists it.
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(bool hasIcon READ hasIcon NOTIFY changed)
    Q_PROPERTY(QIcon icon READ icon NOTIFY changed)
    // The window's title, verbatim.
    Q_PROPERTY(QString toolTip READ toolTip NOTIFY changed)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY changed)

public:
    explicit MinimizedTileModel(QObject* parent = nullptr);
    // For tests: the parts a dock would hand over.
    MinimizedTileModel(const DockParts& parts, const QString& key, QObject* parent = nullptr);

    const QString& key() const { return m_key; }
    void setKey(const QString& key);
    bool hasIcon() const;
    QIcon icon() const;
    QString toolTip() const;
    QString accessibleName() const;
    // The app's name as the desktop shows it, without a trailing ".app"; its id when it has no
    // entry.
    QString appName() const;

    // The window, while the dock still lists it.
    std::optional<MinimizedWindows::Item> item() const;

    // Brings the window back; its tile goes.
    Q_INVOKABLE void restore();
    // The window's title (a label), then "Show Window".
    QList<MenuRow> menuRows() const override;

    // `name` without one trailing ".app" (one in the middle stays); `bundleID` when the name is
    // missing or empty.
    static QString displayName(const std::optional<QString>& name, const QString& bundleID);
    // "<app> window, minimized: <title>".
    static QString accessibleLabel(const QString& appName, const QString& title);

Q_SIGNALS:
    void keyChanged();
    void changed();

protected:
    void partsChanged() override;

private:
    QString m_key;
    QMetaObject::Connection m_itemsConnection;
    QMetaObject::Connection m_iconsConnection;
};
