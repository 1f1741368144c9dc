#pragma once

#include "Pelorin/Models/Mode.h"
#include "Pelorin/Platform/Clock.h"
#include "Pelorin/Platform/LanguageModel.h"
#include "Pelorin/Platform/NotificationSource.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class SerialQueue;
class Workspace;

// Notifications of apps that belong to another mode than the current one, held out of sight
// while the user works: counted on their mode's pill, let through at once as an alert when they
// carry a break-through word or the language model finds them urgent, and shown as a digest of
// what was held when the user leaves the mode. Entering a mode releases what was held for it.
// The notifications are read every 2 s on the worker "app.pelorin.heldmessages"; the first read
// only notes what was already there. At most `maxHeldPerMode` messages are kept per mode, the
// newest; nothing is kept past quitting. Main thread only.
class HeldMessages final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasAlert READ hasAlert NOTIFY alertChanged)
    Q_PROPERTY(bool canRead READ canRead NOTIFY canReadChanged)

public:
    // One held notification.
    struct Message {
        qint64 id = 0;
        QString bundleID; // the app, spelled as its mode lists it
        QString title;
        QString subtitle;
        QString body;
        QDateTime date;
        bool operator==(const Message&) const = default;
    };

    // A held message let through now, with why, and the wait a switch to its mode has.
    struct Alert {
        Message message;
        Mode mode; // the mode that owns the message's app
        QString why;
        double wait = 0;
        bool operator==(const Alert&) const = default;
    };

    // What was held while the user was in `mode`, newest first, with the reasons of the urgent.
    struct Digest {
        QUuid id;
        Mode mode;
        QList<Message> messages;
        QHash<qint64, QString> urgent;
        bool operator==(const Digest&) const = default;
    };

    // The language model's answer about one message.
    struct Urgency {
        bool urgent = false;
        QString why;
        bool operator==(const Urgency&) const = default;
    };

    static constexpr double digestShownFor = 15;
    static constexpr double digestShownAfterHover = 4;
    static constexpr qsizetype maxHeldPerMode = 500;
    // What one mode's held messages may take in all (texts, in characters): a sender of long
    // bodies pushes out the oldest sooner.
    static constexpr qsizetype maxHeldCharactersPerMode = 512 * 1024;
    // Of a message's body, the model is shown this many characters.
    static constexpr qsizetype bodyLengthForModel = 400;

    // Reads `source` at once (noting what is there) and then every 2 s; asks `model` about held
    // messages without a break-through word.
    HeldMessages(NotificationSource& source, LanguageModel& model, Clock& clock,
                 QObject* parent = nullptr);
    ~HeldMessages() override;

    // The current mode; unset: none.
    std::function<std::optional<Mode>()> current;
    // Every mode in the user's order; unset: none.
    std::function<QList<Mode>()> modes;
    // Whether nothing may be held now; quiet until set.
    std::function<bool()> isQuiet = [] { return true; };
    // Seconds a switch into the mode waits; the mode's own entry delay until set.
    std::function<double(const Mode&)> entryDelay = [](const Mode& mode) {
        return mode.entryDelay;
    };
    // Asked to switch to a mode.
    std::function<void(const Mode&)> onSwitch;
    // Told that an alert has just been shown.
    std::function<void()> onShow;
    // The words that let a message through at once; unset: none.
    std::function<QStringList()> breakThrough;
    // Opens an installed app (or brings it to the front).
    std::function<void(const QString& bundleID)> openApp;

    // The messages held, by the id of the mode they are held for, in the order they came.
    const QHash<QString, QList<Message>>& held() const { return m_held; }
    const std::optional<Alert>& alert() const { return m_alert; }
    bool hasAlert() const { return m_alert.has_value(); }
    const std::optional<Digest>& digest() const { return m_digest; }
    // Whether the last read of the notifications worked.
    bool canRead() const { return m_canRead; }

    // The pointer rests on the alert or digest card: the digest stays; leaving gives it 4 s.
    bool isHovered() const { return m_isHovered; }
    void setIsHovered(bool hovered);

    // The user is now in `mode`: the stretch in the mode left ends (with a digest of what was
    // held meanwhile) and what was held for `mode` is released.
    void modeChanged(const Mode& mode);
    // The number of messages held for the mode.
    int count(const Mode& mode) const;
    // The alert card's "Go to": takes the alert away and asks for the switch to its mode.
    void go();
    // The alert card's "Later": takes the alert away; the message stays held.
    void later();
    // A digest row: takes the digest away and opens the message's app when it is installed.
    void open(const Message& message, Workspace& workspace);
    // The digest card's close button.
    void closeDigest();

    // Reads the notifications (at most one read at a time; asked meanwhile, it reads again once
    // that one is done). The source tells when there is something to read.
    void refresh();

    // The mode that holds a notification of `app` while the user is in `current`, with the app
    // as that mode spells it: the first other mode that lists it, ignoring case; none for an app
    // of the current mode, an app every mode shares, or one of no mode.
    static std::optional<std::pair<QString, Mode>> owner(const QString& app, const Mode& current,
                                                         const QList<Mode>& modes);
    // Why `message` breaks through, when one of `words` stands in it as a word of its own:
    // "from " and the title for one in the title, else "mentions " and the word for one in the
    // subtitle or body; none otherwise.
    static std::optional<QString> breaksThrough(const Message& message, const QStringList& words);

    // What the language model is told and asked about a message.
    static QString triageInstructions();
    static QString triagePrompt(const Message& message);
    static LanguageModel::Schema urgencySchema();

Q_SIGNALS:
    void alertChanged();
    void digestChanged();
    // `held` changed: counts may differ.
    void countsChanged();
    void canReadChanged();
    void isHoveredChanged();

private:
    void received(const std::optional<QList<NotificationSource::Row>>& rows);
    void hold(const Message& message, const Mode& mode);
    void setAlert(const std::optional<Alert>& alert);
    void setDigest(const std::optional<Digest>& digest);
    void setCanRead(bool canRead);
    void hideDigest(double seconds);
    void showAlert(const Message& message, const Mode& mode, const QString& why);
    bool isHeld(const Message& message, const QString& modeID) const;
    void judge(const Message& message, const Mode& mode);
    void judgeNext();
    void judged(const Message& message, const Mode& mode, const std::optional<Urgency>& answer);

    NotificationSource& m_source;
    LanguageModel& m_model;
    Clock& m_clock;
    std::unique_ptr<SerialQueue> m_queue;

    QHash<QString, QList<Message>> m_held;
    std::optional<Alert> m_alert;
    std::optional<Digest> m_digest;
    bool m_isHovered = false;
    bool m_canRead = false;
    bool m_hasRead = false; // a read has worked: later rows are new
    bool m_isReading = false;
    bool m_readAgain = false;
    // The keys of recent rows, so that no post is held twice.
    QSet<QByteArray> m_seen;
    QList<QByteArray> m_seenOrder;
    std::optional<Mode> m_stretchMode;
    QSet<qint64> m_heldInStretch;
    QHash<qint64, QString> m_urgent;
    QList<std::pair<Message, Mode>> m_toJudge;
    bool m_isJudging = false;
    Clock::Handle m_digestHide;
};
