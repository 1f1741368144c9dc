#pragma once

#include "Pelorin/Models/DockWidget.h"
#include "Pelorin/Models/WidgetSize.h"
#include "Pelorin/UI/Kit/PopupMenu.h"
#include "Pelorin/UI/Widgets/WidgetContext.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

// What the chrome of a widget card decides: the tile's measures from the card height and size,
// the context menu (details, the size, removal, the gallery) and the edits it makes to the mode
// through the engine, or to the desktop list through the place when the card stands on the
// desktop. Main thread only.
class CardShellModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(WidgetContext* context READ context WRITE setContext NOTIFY changed)
    // The placed widget in stored names: its kind and its stored size.
    Q_PROPERTY(QString kind READ kindName WRITE setKind NOTIFY changed)
    Q_PROPERTY(QString size READ sizeName WRITE setSize NOTIFY changed)
    // The size the card is laid out at: small on a vertical dock.
    Q_PROPERTY(QString layoutSize READ layoutSizeName NOTIFY changed)
    Q_PROPERTY(double width READ width NOTIFY changed)
    Q_PROPERTY(double height READ height NOTIFY changed)
    Q_PROPERTY(double padding READ padding NOTIFY changed)
    Q_PROPERTY(double radius READ radius NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)

public:
    struct Row {
        enum class Kind { button, submenu, separator };
        Kind kind = Kind::button;
        QString title;
        bool checked = false; // a chosen entry of a picker
        QList<Row> children;
        std::function<void()> action;
    };

    explicit CardShellModel(QObject* parent = nullptr);
    ~CardShellModel() override;

    WidgetContext* context() const { return m_context; }
    void setContext(WidgetContext* context);
    DockWidget kind() const { return m_kind; }
    QString kindName() const { return m_kind.rawValue(); }
    void setKind(const QString& kind);
    WidgetSize size() const { return m_size; }
    QString sizeName() const { return m_size.rawValue(); }
    void setSize(const QString& size);

    WidgetSize layoutSize() const;
    QString layoutSizeName() const { return layoutSize().rawValue(); }
    double width() const;
    double height() const;
    double padding() const;
    double radius() const;
    QString title() const { return m_kind.title(); }
    QString symbol() const { return m_kind.symbol(); }
    QColor accent() const { return m_kind.accent(); }

    // The context menu as it would show now.
    QList<Row> rows() const;
    // Shows the context menu at the pointer (or at `at`), replacing one that is open.
    Q_INVOKABLE void popupMenu();
    void popupMenu(const QPoint& at);
    PopupMenu* menu() const { return m_menu; }

    // Gives the widget another size: in the mode's dock list, or in the desktop list. A kind the
    // list no longer holds changes nothing.
    Q_INVOKABLE void resize(const QString& size);
    // Takes the widget out of the mode's dock list (the mode is stored even when it no longer
    // held the kind), or out of the desktop list.
    Q_INVOKABLE void remove();
    // Asks the card to open its details; on the desktop the desktop widgets stand above other
    // windows until the popover has closed.
    Q_INVOKABLE void openDetails();

Q_SIGNALS:
    void changed();
    // The card is to show its details popover.
    void detailsRequested();

private:
    void resize(WidgetSize size);

    QPointer<WidgetContext> m_context;
    DockWidget m_kind;
    WidgetSize m_size;
    QPointer<PopupMenu> m_menu;
};
