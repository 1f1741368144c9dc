/*
 * Keeps a bounded set of media players in step with the session bus and turns their properties
 * into reports. Names enter through the initial listing or an owner change, and go either to the
 * followed set (m_known, with m_order for its order) or to the m_waiting queue. Following a player
 * reads its state once; after that, change signals are merged over the last report, and a report
 * goes out only if it differs. Calls are asynchronous, so their answers look the player up again
 * before using it. Watchers are children of this object, so pending answers die with it.
 */
#include "Pelorin/Platform/Linux/MprisMediaPlayers.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPointer>

#include <algorithm>

namespace {

const QString prefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString rootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString busService = QStringLiteral("org.freedesktop.DBus");

// What is kept of a player's words.
constexpr int textBound = 512;
// At most this many names are joined; the joined text is then cut to textBound as well.
constexpr int artistBound = 16;
constexpr int urlBound = 4096;
// A player's call may take this long.
constexpr int callTimeoutMs = 3000;

QString cut(const QString& text, int bound)
{
    return text.size() > bound ? text.left(bound) : text;
}

// Takes off one D-Bus variant wrapper, if there is one, so that callers can test the type of the
// value inside.
QVariant plain(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return value.value<QDBusVariant>().variant();
    return value;
}

// Qt leaves nested D-Bus containers as an undecoded QDBusArgument, which has to be streamed out.
// The type is checked before that, so a player sending something other than a map yields an empty
// one.
QVariantMap mapOf(const QVariant& value)
{
    const QVariant inner = plain(value);
    if (inner.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const QDBusArgument argument = inner.value<QDBusArgument>();
        if (argument.currentType() != QDBusArgument::MapType)
            return {};
        QVariantMap map;
        argument >> map;
        return map;
    }
    return inner.toMap();
}

// Accepts a lone string as a list of one, beside a proper array, since players may send either.
// Other shapes give an empty list.
QStringList textsOf(const QVariant& value)
{
    const QVariant inner = plain(value);
    if (inner.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const QDBusArgument argument = inner.value<QDBusArgument>();
        if (argument.currentType() != QDBusArgument::ArrayType)
            return {};
        QStringList texts;
        argument >> texts;
        return texts;
    }
    if (inner.metaType() == QMetaType::fromType<QString>())
        return {inner.toString()};
    return inner.toStringList();
}

// The bare prefix with nothing after it doesn't count as a player.
bool isPlayerName(const QString& name)
{
    return name.startsWith(prefix) && name.size() > prefix.size();
}

} // namespace

MprisMediaPlayers::MprisMediaPlayers(QDBusConnection bus, QObject* parent)
    : MediaPlayers(parent), m_bus(std::move(bus))
{
}

MprisMediaPlayers::~MprisMediaPlayers() = default;

void MprisMediaPlayers::watch()
{
    // Without a connection the flag stays false, so a later call can still start the watch; once
    // started, further calls do nothing.
    if (m_watching || !m_bus.isConnected())
        return;
    m_watching = true;
    // The signals are connected before the names are listed. The other way round, a player
    // starting between the two would be missed.
    m_bus.connect(busService, QStringLiteral("/org/freedesktop/DBus"), busService,
                  QStringLiteral("NameOwnerChanged"), this,
                  SLOT(onNameOwnerChanged(QString, QString, QString)));
    // Any sender: a player's unique name is matched to its bus name here.
    m_bus.connect(QString(), objectPath, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                  SLOT(onPropertiesChanged(QDBusMessage)));

    const QDBusMessage list =
        QDBusMessage::createMethodCall(busService, QStringLiteral("/org/freedesktop/DBus"), busService,
                                       QStringLiteral("ListNames"));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(list, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QStringList> reply = *call;
        if (reply.isError())
            return;
        for (const QString& name : reply.value()) {
            if (!isPlayerName(name))
                continue;
            const QDBusMessage owner =
                QDBusMessage::createMethodCall(busService, QStringLiteral("/org/freedesktop/DBus"), busService,
                                               QStringLiteral("GetNameOwner"))
                << name;
            auto* ownerCall = new QDBusPendingCallWatcher(m_bus.asyncCall(owner, callTimeoutMs), this);
            connect(ownerCall, &QDBusPendingCallWatcher::finished, this,
                    [this, name](QDBusPendingCallWatcher* answer) {
                        answer->deleteLater();
                        const QDBusPendingReply<QString> ownerReply = *answer;
                        // An owner change may have added the player while this answer was under
                        // way; that entry is kept, along with what it has heard.
                        if (!ownerReply.isError() && !m_known.contains(name))
                            add(name, ownerReply.value());
                    });
        }
    });
}

// Gives an empty text for a player that isn't followed, or whose desktop entry hasn't arrived.
QString MprisMediaPlayers::appID(const QString& player) const
{
    return m_known.value(player).appID;
}

// An empty old owner means the name appeared, an empty new owner that it went away. When both are
// set, the name changed hands: the player is removed and added afresh, so nothing heard from the
// old owner survives. If others are waiting, the first of them takes the freed place and the
// returning player joins the queue.
void MprisMediaPlayers::onNameOwnerChanged(const QString& name, const QString& oldOwner,
                                           const QString& newOwner)
{
    if (!isPlayerName(name))
        return;
    if (!oldOwner.isEmpty())
        remove(name);
    if (!newOwner.isEmpty())
        add(name, newOwner);
}

// A player already followed only gets its owner updated, which keeps its last report and its place
// in the order.
void MprisMediaPlayers::add(const QString& player, const QString& owner)
{
    if (m_known.contains(player)) {
        m_known[player].owner = owner;
        return;
    }
    if (m_known.size() >= playerBound)
        wait(player, owner);
    else
        follow(player, owner);
}

void MprisMediaPlayers::wait(const QString& player, const QString& owner)
{
    for (auto& waiting : m_waiting) {
        if (waiting.first == player) {
            waiting.second = owner;
            return;
        }
    }
    // With the queue full the player is dropped without being asked anything.
    if (m_waiting.size() >= waitingBound)
        return;
    m_waiting.append({player, owner});
    // Asked once what it does: one that plays is followed in place of a quiet one.
    getAll(player, [this, player](std::optional<QVariantMap> properties) {
        if (properties
            && plain(properties->value(QStringLiteral("PlaybackStatus"))).toString().toLower()
                == QLatin1String("playing"))
            promote(player);
    });
}

// Moves a waiting player into the followed set, swapping out a quiet one if the set is full. It
// stays in the queue if all the followed ones play. The name may have left the queue before the
// answer that led here arrived, and then nothing happens.
void MprisMediaPlayers::promote(const QString& player)
{
    const auto waiting = std::find_if(m_waiting.cbegin(), m_waiting.cend(),
                                      [&](const auto& entry) { return entry.first == player; });
    if (waiting == m_waiting.cend())
        return;
    // Copied out because changing m_waiting below invalidates the iterator.
    const QString owner = waiting->second;
    if (m_known.size() >= playerBound) {
        // The first followed player that doesn't play waits in its stead.
        const auto quiet =
            std::find_if(m_order.cbegin(), m_order.cend(), [this](const QString& name) {
                // A followed player that hasn't reported yet has an empty state and so counts as
                // quiet.
                return m_known.value(name).last.state != QLatin1String("playing");
            });
        if (quiet == m_order.cend())
            return;
        // Also a copy: forget() takes this entry out of m_order, which the iterator points into.
        const QString name = *quiet;
        const QString quietOwner = m_known.value(name).owner;
        forget(name);
        // The queue's bound isn't checked here, as the promoted player leaves it two lines on: 512
        // waiting become 513 and then 512 again. The player put back isn't asked again; it returns
        // when a signal says it plays or when a place comes free.
        m_waiting.append({name, quietOwner});
    }
    m_waiting.removeIf([&](const auto& entry) { return entry.first == player; });
    follow(player, owner);
}

// Expects a player that isn't followed yet, as m_order takes the name without a check and would
// list it twice.
void MprisMediaPlayers::follow(const QString& player, const QString& owner)
{
    // The entry must exist before the calls below are answered, since their handlers ignore
    // unknown players.
    m_known.insert(player, Known{owner, QString(), Report{player, std::nullopt, QString(), QString(), QString()}, false});
    m_order.append(player);
    Q_EMIT playersChanged();

    // The app the player belongs to, for its icon.
    const QDBusMessage get =
        QDBusMessage::createMethodCall(player, objectPath, propertiesInterface, QStringLiteral("Get"))
        << rootInterface << QStringLiteral("DesktopEntry");
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(get, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, player](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (reply.isError() || !m_known.contains(player))
            return;
        const QString entry = cut(reply.value().variant().toString(), 256);
        // Only a plain id is accepted, not a path; appID then stays empty.
        if (entry.contains(QLatin1Char('/')))
            return;
        // The suffix is 8 characters long: "player.desktop" becomes "player", and "player" stays
        // as it is.
        m_known[player].appID = entry.endsWith(QLatin1String(".desktop")) ? entry.chopped(8) : entry;
        Q_EMIT playersChanged();
    });
    readAll(player);
}

// Serves followed and waiting players alike. Only the loss of a followed one frees a place, which
// goes to the head of the queue whether it plays or not.
void MprisMediaPlayers::remove(const QString& player)
{
    m_waiting.removeIf([&](const auto& entry) { return entry.first == player; });
    if (!m_known.contains(player))
        return;
    forget(player);
    if (!m_waiting.isEmpty()) {
        const auto [next, owner] = m_waiting.takeFirst();
        follow(next, owner);
    }
}

// Both containers are updated before the signals, so a slot that calls players() no longer finds
// the name. It is also used for a player that is still running but gives up its place, so quit()
// can mean either.
void MprisMediaPlayers::forget(const QString& player)
{
    m_known.remove(player);
    m_order.removeAll(player);
    Q_EMIT quit(player);
    Q_EMIT playersChanged();
}

void MprisMediaPlayers::readAll(const QString& player)
{
    ask(player, [this, player](std::optional<Report> report) {
        if (report)
            take(player, *report);
    });
}

// Drops a report equal to the last one. The heard flag lets the first through even if it is blank,
// and so equal to the one follow() put in.
void MprisMediaPlayers::take(const QString& player, const Report& report)
{
    auto known = m_known.find(player);
    if (known == m_known.end())
        return;
    if (known->heard && known->last == report)
        return;
    known->heard = true;
    known->last = report;
    // Emitted last, with the iterator no longer needed: a slot may lead to changes in m_known.
    Q_EMIT reported(report);
}

// The arguments are the interface's name, the changed values and the names of values that changed
// without being sent. The sender is a unique name such as ":1.42", hence the search by owner.
void MprisMediaPlayers::onPropertiesChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2 || arguments.at(0).toString() != playerInterface)
        return;
    const QString sender = message.service();
    QString player;
    for (auto it = m_known.cbegin(); it != m_known.cend(); ++it) {
        if (it->owner == sender) {
            player = it.key();
            break;
        }
    }
    if (player.isEmpty()) {
        // A player waiting for room that starts playing is followed now.
        const auto waiting =
            std::find_if(m_waiting.cbegin(), m_waiting.cend(),
                         [&](const auto& entry) { return entry.second == sender; });
        if (waiting == m_waiting.cend())
            return;
        const QString name = waiting->first;
        const QVariant status =
            plain(mapOf(arguments.at(1)).value(QStringLiteral("PlaybackStatus")));
        if (status.toString().toLower() == QLatin1String("playing"))
            promote(name);
        return;
    }
    const QVariantMap changed = mapOf(arguments.at(1));
    const QStringList invalidated = arguments.size() > 2 ? arguments.at(2).toStringList() : QStringList();
    // Invalidated properties come without their new values, so everything is read again, even if
    // other values were sent along.
    if (invalidated.contains(QLatin1String("Metadata")) || invalidated.contains(QLatin1String("PlaybackStatus"))) {
        readAll(player);
        return;
    }
    // Changes to other properties, such as the volume, don't affect a report.
    if (!changed.contains(QLatin1String("Metadata")) && !changed.contains(QLatin1String("PlaybackStatus")))
        return;
    take(player, reportFrom(player, changed, m_known.value(player).last));
}

// Starts from `last` and overwrites what `properties` holds. A lone PlaybackStatus of "Paused"
// over a playing report titled "A" gives "paused", still titled "A". Metadata is replaced as a
// whole: a field missing from it is cleared, not carried over.
MediaPlayers::Report MprisMediaPlayers::reportFrom(const QString& player, const QVariantMap& properties,
                                                   const Report& last)
{
    Report report = last;
    report.player = player;
    const auto status = properties.constFind(QStringLiteral("PlaybackStatus"));
    if (status != properties.cend())
        report.state = cut(plain(*status).toString(), 32).toLower();
    const auto metadata = properties.constFind(QStringLiteral("Metadata"));
    if (metadata != properties.cend()) {
        const QVariantMap fields = mapOf(*metadata);
        const QVariant title = plain(fields.value(QStringLiteral("xesam:title")));
        // No title, or one that isn't a string, becomes nullopt, which stays distinct from an
        // empty title.
        report.title = title.metaType() == QMetaType::fromType<QString>()
                           ? std::optional<QString>(cut(title.toString(), textBound))
                           : std::nullopt;
        QStringList artists = textsOf(fields.value(QStringLiteral("xesam:artist")));
        if (artists.size() > artistBound)
            artists = artists.mid(0, artistBound);
        report.artist = cut(artists.join(QStringLiteral(", ")), textBound);
        const QString art = plain(fields.value(QStringLiteral("mpris:artUrl"))).toString();
        // An overlong URL is dropped rather than cut, as a shortened one would point to something
        // else.
        report.artUrl = art.size() > urlBound ? QString() : art;
    }
    return report;
}

// For a player that isn't followed the reply runs at once, inside this call; otherwise it runs
// later from the event loop. The answer isn't stored as the last report: only readAll() passes it
// on to take().
void MprisMediaPlayers::ask(const QString& player, std::function<void(std::optional<Report>)> reply)
{
    if (!m_known.contains(player)) {
        if (reply)
            reply(std::nullopt);
        return;
    }
    getAll(player, [this, player, reply = std::move(reply)](std::optional<QVariantMap> properties) {
        // The player may have quit or lost its place during the call, and its answer is then
        // discarded.
        if (!properties || !m_known.contains(player)) {
            if (reply)
                reply(std::nullopt);
            return;
        }
        // GetAll gives the full state, so it is laid over a blank report and no older value shows
        // through.
        const Report blank{player, std::nullopt, QString(), QString(), QString()};
        if (reply)
            reply(reportFrom(player, *properties, blank));
    });
}

// Doesn't ask whether the player is followed, so wait() can use it too. `reply` must be callable,
// as it is run without a check; an error or a timeout reaches it as nullopt.
void MprisMediaPlayers::getAll(const QString& player,
                               std::function<void(std::optional<QVariantMap>)> reply)
{
    const QDBusMessage getAll =
        QDBusMessage::createMethodCall(player, objectPath, propertiesInterface, QStringLiteral("GetAll"))
        << playerInterface;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(getAll, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [reply = std::move(reply)](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusPendingReply<QVariantMap> answer = *call;
                reply(answer.isError() ? std::nullopt : std::optional<QVariantMap>(answer.value()));
            });
}

// Only followed players take commands; for others the reply is false, at once. True means the
// player answered without an error, not that its state has changed: that is heard through
// PropertiesChanged.
void MprisMediaPlayers::send(const QString& player, Command command, std::function<void(bool)> reply)
{
    if (!m_known.contains(player)) {
        if (reply)
            reply(false);
        return;
    }
    const QString method = command == Command::playPause ? QStringLiteral("PlayPause")
                           : command == Command::next    ? QStringLiteral("Next")
                                                         : QStringLiteral("Previous");
    const QDBusMessage call = QDBusMessage::createMethodCall(player, objectPath, playerInterface, method);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [reply = std::move(reply)](QDBusPendingCallWatcher* answer) {
                answer->deleteLater();
                if (reply)
                    reply(!answer->isError());
            });
}
