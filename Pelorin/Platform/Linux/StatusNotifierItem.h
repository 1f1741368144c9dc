#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <functional>

// The object that a status notifier host reads and calls on the session bus: the icon's
// properties (org.kde.StatusNotifierItem), the calls a host makes when the icon is clicked, and
// the signals that tell it to read the icon or the tool tip again. It has no menu of its own
// (no Menu property, ItemIsMenu false): a host calls ContextMenu and the owner shows its menu.
// Main thread only; the owner registers it on the bus.
class StatusNotifierItem final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(StatusNotifierItem::Pixmaps IconPixmap READ iconPixmap)
    Q_PROPERTY(StatusNotifierItem::ToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
public:
    // One picture: its size and its pixels as ARGB32 in network byte order, row by row.
    struct Pixmap {
        int width = 0;
        int height = 0;
        QByteArray data;
        bool operator==(const Pixmap&) const = default;
    };
    using Pixmaps = QList<Pixmap>;
    struct ToolTip {
        QString iconName;
        Pixmaps pixmaps;
        QString title;
        QString description;
        bool operator==(const ToolTip&) const = default;
    };

    // `id` names the application for good; `title` is its name for people.
    StatusNotifierItem(const QString& id, const QString& title, QObject* parent = nullptr);

    // Registers the types above with D-Bus (once is enough; again is harmless).
    static void registerTypes();
    // The pictures of `icon`, one for each of its sizes.
    static Pixmaps pixmaps(const QIcon& icon);
    static Pixmap pixmap(const QImage& image);

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return m_id; }
    QString title() const { return m_title; }
    QString status() const { return QStringLiteral("Active"); }
    QString iconName() const { return QString(); }
    Pixmaps iconPixmap() const { return m_pixmaps; }
    ToolTip toolTip() const { return m_toolTip; }
    bool itemIsMenu() const { return false; }

    // Each emits the signal that tells hosts to read it again.
    void setIcon(const QIcon& icon);
    void setToolTip(const QString& text);

    // What a host's calls do: a click at that point of the desktop, or the menu asked for there.
    std::function<void(int x, int y)> onActivate;
    std::function<void(int x, int y)> onContextMenu;

public Q_SLOTS:
    void Activate(int x, int y);
    void ContextMenu(int x, int y);
    // A middle click: it does nothing here.
    void SecondaryActivate(int x, int y);

Q_SIGNALS:
    void NewIcon();
    void NewToolTip();

private:
    QString m_id;
    QString m_title;
    Pixmaps m_pixmaps;
    ToolTip m_toolTip;
};

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierItem::Pixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierItem::Pixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierItem::ToolTip& toolTip);
const QDBusArgument& operator>>(const QDBusArgument& argument,
                                StatusNotifierItem::ToolTip& toolTip);

Q_DECLARE_METATYPE(StatusNotifierItem::Pixmap)
Q_DECLARE_METATYPE(StatusNotifierItem::ToolTip)
