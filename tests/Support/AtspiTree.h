#pragma once

#include <QDBusConnection>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

// What assistive tools see of a running program: its accessibility tree over the AT-SPI bus of a
// session bus, read one call at a time. The program must have its accessibility on (Qt programs:
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1).
class AtspiTree {
public:
    struct Node {
        QString service;
        QString path;
        QString name;
        QString role;
    };

    // Asks `sessionBus` for the accessibility bus (starting it when needed) and connects to it.
    explicit AtspiTree(const QDBusConnection& sessionBus);
    ~AtspiTree();
    AtspiTree(const AtspiTree&) = delete;
    AtspiTree& operator=(const AtspiTree&) = delete;

    bool isConnected() const;

    // The address of the accessibility bus of `sessionBus` (started when needed); empty when it
    // doesn't answer.
    static QString busAddress(const QDBusConnection& sessionBus);

    // The showing nodes of the application named `application`, depth first, at most `limit`.
    QList<Node> nodes(const QString& application, int limit = 4000);
    // The first node whose name `matches`; none when there is none.
    template <typename Match>
    std::optional<Node> find(const QString& application, Match matches)
    {
        for (const Node& node : nodes(application)) {
            if (matches(node))
                return node;
        }
        return std::nullopt;
    }
    // The first node named `name` exactly.
    std::optional<Node> named(const QString& application, const QString& name)
    {
        return find(application, [&](const Node& node) { return node.name == name; });
    }
    // What the application shows, for a failure's report: "role name | role name …".
    QString showing(const QString& application, int limit = 600);
    // A node's description: what it says beyond its name.
    QString description(const Node& node);
    // Where a node is on the screen.
    std::optional<QRect> extents(const Node& node);
    // Whether a node (a switch, a check box) is checked.
    bool isChecked(const Node& node);
    // The names of the actions a node offers, in their order.
    QStringList actions(const Node& node);
    // Runs the node's action named `action`; false when it has none of that name or refuses.
    bool doAction(const Node& node, const QString& action);

private:
    // The node's AT-SPI state bits; none when it doesn't answer.
    std::optional<quint64> states(const QString& service, const QString& path);
    QList<Node> children(const QString& service, const QString& path);
    QString name(const QString& service, const QString& path);

    QString m_connectionName;
    std::optional<QDBusConnection> m_bus;
};
