#pragma once

#include "Pelorin/UI/Windowing/NameLabelWindow.h"

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class DockViewModel;

// A help text beside a dock item, toward the inside of the screen, once the pointer has rested
// on the item for a moment; in a window of its own, so the dock panel does not cut it off. It
// shows after the rest and hides as soon as the pointer leaves. The item that shows it is its
// target: the item it is made in unless set otherwise. A menu that opens meanwhile (the tray's,
// an item's) takes the pointer, so the leave never comes: the tip goes as the menu shows, and
// comes again only after the next hover.
class DockToolTip : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Pelorin/UI/Dock/DockViewModel.h")
    Q_PROPERTY(DockViewModel* dock READ dock WRITE setDock NOTIFY dockChanged)
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool hovering READ hovering WRITE setHovering NOTIFY hoveringChanged)
    // The window is made the first time the tip shows, and kept.
    Q_PROPERTY(NameLabelWindow* tipWindow READ tipWindow NOTIFY tipWindowChanged)

public:
    // How long the pointer rests before the tip shows.
    static constexpr int restMilliseconds = 700;

    explicit DockToolTip(QQuickItem* parent = nullptr);
    ~DockToolTip() override;

    DockViewModel* dock() const { return m_dock; }
    void setDock(DockViewModel* dock);
    QQuickItem* target() const;
    void setTarget(QQuickItem* target);
    QString text() const { return m_text; }
    void setText(const QString& text);
    bool hovering() const { return m_hovering; }
    void setHovering(bool hovering);
    NameLabelWindow* tipWindow() const { return m_window; }

    // Places the window beside the target, toward the inside of the screen, within the screen.
    void place();

Q_SIGNALS:
    void dockChanged();
    void targetChanged();
    void textChanged();
    void hoveringChanged();
    void tipWindowChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool wanted() const { return m_hovering && !m_text.isEmpty() && !m_menuOpened; }
    void followWanted();
    void show();
    void followDark();

    QPointer<DockViewModel> m_dock;
    QPointer<QQuickItem> m_target;
    QString m_text;
    bool m_hovering = false;
    bool m_wanted = false;
    // A menu opened while the pointer was on the target.
    bool m_menuOpened = false;
    QTimer m_rest;
    QPointer<NameLabelWindow> m_window;
    QMetaObject::Connection m_darkConnection;
};
