/*
 * Reads another program's accessibility tree with blocking D-Bus calls. The constructor gets the
 * accessibility bus's address from the session bus and opens a connection of its own to it.
 * nodes() finds the application below the registry's root and walks down from there. The other
 * queries use a node's service and path to ask the program afresh, while the name and role in a
 * Node stay as they were during the walk. Without a connection or a usable reply, queries give an
 * empty result or false.
 */
#include "AtspiTree.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QUuid>

namespace {

const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString actionInterface = QStringLiteral("org.a11y.atspi.Action");
// The limit for a single call. A walk makes several calls for each node, so a program that hangs
// can hold it up for much longer.
constexpr int callTimeoutMs = 3000;

// AT-SPI's state bits: 4 checked, 25 showing (the node and its parents are on screen).
constexpr int stateChecked = 4;
// These are bit positions, not masks: showing is tested with 1 << 25.
constexpr int stateShowing = 25;

} // namespace

QString AtspiTree::busAddress(const QDBusConnection& sessionBus)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
        QStringLiteral("GetAddress"));
    // Waits longer than the other calls, as the bus may have to be started first.
    const QDBusReply<QString> address = sessionBus.call(call, QDBus::Block, 10000);
    return address.isValid() ? address.value() : QString();
}

AtspiTree::AtspiTree(const QDBusConnection& sessionBus)
{
    const QString address = busAddress(sessionBus);
    if (address.isEmpty())
        return;
    // Qt hands back the existing connection when a name is used twice, so a unique name keeps two
    // trees from sharing one and closing it under each other.
    m_connectionName = QStringLiteral("atspi-") + QUuid::createUuid().toString(QUuid::Id128);
    const QDBusConnection bus = QDBusConnection::connectToBus(address, m_connectionName);
    // m_bus is set only for a working connection, which is what isConnected() relies on. The name
    // stays set either way, so the destructor drops a failed connection too.
    if (bus.isConnected())
        m_bus = bus;
}

AtspiTree::~AtspiTree()
{
    // Qt closes the connection only once no QDBusConnection object refers to it, so this copy has
    // to go first.
    m_bus.reset();
    if (!m_connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_connectionName);
}

bool AtspiTree::isConnected() const
{
    return m_bus.has_value();
}

QString AtspiTree::showing(const QString& application, int limit)
{
    QStringList names;
    for (const Node& node : nodes(application, limit)) {
        // Nodes without a name are left out here but have already counted towards the limit.
        if (!node.name.isEmpty())
            names.append(node.role + u' ' + node.name);
    }
    return names.join(QStringLiteral(" | "));
}

QList<AtspiTree::Node> AtspiTree::children(const QString& service, const QString& path)
{
    QList<Node> found;
    if (!m_bus)
        return found;
    const QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, accessibleInterface, QStringLiteral("GetChildren"));
    const QDBusMessage reply = m_bus->call(call, QDBus::Block, callTimeoutMs);
    // A timeout or a refusal arrives as an error message, and then the node seems to have no
    // children.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return found;
    const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        // Only service and path are filled in here; nodes() adds name and role.
        Node node;
        QDBusObjectPath object;
        // The reply is an array of (service, object path) pairs. Reading moves a cursor through
        // it, so each begin needs its matching end.
        list.beginStructure();
        list >> node.service >> object;
        list.endStructure();
        node.path = object.path();
        found.append(node);
    }
    list.endArray();
    return found;
}

QString AtspiTree::name(const QString& service, const QString& path)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << accessibleInterface << QStringLiteral("Name");
    // Uses m_bus unchecked: callers must have made sure of the connection, as nodes() does before
    // its first call.
    const QDBusMessage reply = m_bus->call(call, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Properties.Get wraps the value in a D-Bus variant, which has to be unwrapped before the
    // string can be read.
    return qvariant_cast<QDBusVariant>(reply.arguments().first()).variant().toString();
}

QString AtspiTree::description(const Node& node)
{
    if (!m_bus)
        return {};
    QDBusMessage call = QDBusMessage::createMethodCall(node.service, node.path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << accessibleInterface << QStringLiteral("Description");
    const QDBusMessage reply = m_bus->call(call, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return qvariant_cast<QDBusVariant>(reply.arguments().first()).variant().toString();
}

QList<AtspiTree::Node> AtspiTree::nodes(const QString& application, int limit)
{
    QList<Node> result;
    if (!m_bus)
        return result;
    // The children of the registry's root are the running applications.
    const QList<Node> applications =
        children(QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/accessible/root"));
    for (const Node& app : applications) {
        // Each application of that name is walked, and they share one result and one limit.
        if (name(app.service, app.path).compare(application, Qt::CaseInsensitive) != 0)
            continue;
        QList<Node> stack{app};
        while (!stack.isEmpty() && result.size() < limit) {
            Node node = stack.takeLast();
            // Only what shows: hidden windows and items keep their nodes.
            if (node.path != app.path) {
                // The application's own node is exempt from this test. Any other node that doesn't
                // show or doesn't answer is dropped with everything below it, since its children
                // are never asked for.
                const std::optional<quint64> bits = this->states(node.service, node.path);
                if (!bits || !(*bits & (quint64(1) << stateShowing)))
                    continue;
            }
            node.name = name(node.service, node.path);
            const QDBusReply<QString> role = m_bus->call(
                QDBusMessage::createMethodCall(node.service, node.path, accessibleInterface,
                                               QStringLiteral("GetRoleName")),
                QDBus::Block, callTimeoutMs);
            // A node whose role can't be read is kept, with an empty role.
            node.role = role.isValid() ? role.value() : QString();
            result.append(node);
            // The stack gives back the last one added, so children A, B, C go on as C, B, A; A is
            // then taken first, and its own children come before B.
            QList<Node> kids = children(node.service, node.path);
            // Depth first, in the children's order.
            for (auto it = kids.crbegin(); it != kids.crend(); ++it)
                stack.append(*it);
        }
    }
    return result;
}

std::optional<QRect> AtspiTree::extents(const Node& node)
{
    if (!m_bus)
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(node.service, node.path, QStringLiteral("org.a11y.atspi.Component"),
                                                       QStringLiteral("GetExtents"));
    call << uint(0); // screen coordinates
    const QDBusMessage reply = m_bus->call(call, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // The reply is one structure of four integers, read in the order they were sent.
    const QDBusArgument box = reply.arguments().first().value<QDBusArgument>();
    int x = 0, y = 0, width = 0, height = 0;
    box.beginStructure();
    box >> x >> y >> width >> height;
    box.endStructure();
    return QRect(x, y, width, height);
}

std::optional<quint64> AtspiTree::states(const QString& service, const QString& path)
{
    if (!m_bus)
        return std::nullopt;
    const QDBusMessage reply = m_bus->call(
        QDBusMessage::createMethodCall(service, path, accessibleInterface, QStringLiteral("GetState")),
        QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QDBusArgument bits = reply.arguments().first().value<QDBusArgument>();
    QList<uint> words;
    bits >> words;
    if (words.isEmpty())
        return std::nullopt;
    // The state comes as 32-bit words, the lowest first: bit 25 is in the first word, bit 33 would
    // be bit 1 of the second. Widening comes before the shift, as shifting a 32-bit value by 32 is
    // undefined.
    return quint64(words.first()) | (words.size() > 1 ? quint64(words.at(1)) << 32 : 0);
}

bool AtspiTree::isChecked(const Node& node)
{
    const std::optional<quint64> bits = states(node.service, node.path);
    // False also when the node doesn't answer.
    return bits && (*bits & (quint64(1) << stateChecked));
}

QStringList AtspiTree::actions(const Node& node)
{
    QStringList names;
    if (!m_bus)
        return names;
    const QDBusMessage reply =
        m_bus->call(QDBusMessage::createMethodCall(node.service, node.path, actionInterface,
                                                   QStringLiteral("GetActions")),
                    QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return names;
    // An array of (name, description, key binding).
    const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString name, description, keyBinding;
        list.beginStructure();
        list >> name >> description >> keyBinding;
        list.endStructure();
        names.append(name);
    }
    list.endArray();
    return names;
}

bool AtspiTree::doAction(const Node& node, const QString& action)
{
    // DoAction takes a position, not a name, so the list is fetched anew to find the first exact
    // match.
    const qsizetype index = actions(node).indexOf(action);
    // Covers a missing connection too, since actions() is empty then; m_bus can be used below.
    if (index < 0)
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(node.service, node.path, actionInterface,
                                                       QStringLiteral("DoAction"));
    // The cast fixes the D-Bus type: the method takes a 32-bit integer, while qsizetype is 64 bits
    // wide on 64-bit systems.
    call << int(index);
    const QDBusReply<bool> done = m_bus->call(call, QDBus::Block, callTimeoutMs);
    return done.isValid() && done.value();
}
