#pragma once

#include "Pelorin/Core/BrowserBridge.h"
#include "Pelorin/Models/Mode.h"

#include <QIcon>
#include <QObject>
#include <QString>

#include <optional>

// What the gate panel holds back: an app or a site of another mode than the current one, and the
// reason the user types for switching to it. Main thread only.
class Gate final : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<Blocked> blocked READ blocked WRITE setBlocked NOTIFY blockedChanged)
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY reasonChanged)

public:
    struct Blocked {
        enum class Kind { app, site };
        Kind kind = Kind::app;
        QString bundleID; // an app's id
        qint32 pid = 0;   // an app's process
        QString host;     // a site's host
        std::optional<BrowserBridge::Tab> tab; // the tab that showed the site
        QString name;     // the app's display name, or the host
        QIcon icon;       // the app's icon; null for a site
        Mode owner;       // the mode the subject belongs to
        std::optional<QString> note;

        // The bundle ID of an app, the host of a site.
        QString key() const { return kind == Kind::app ? bundleID : host; }
        // Icons compare by their cache key: two loads of one picture are different icons.
        bool operator==(const Blocked& other) const;
    };

    explicit Gate(QObject* parent = nullptr);
    ~Gate() override;

    const std::optional<Blocked>& blocked() const { return m_blocked; }
    // Tells observers on every assignment; a subject with another key (or none where there was
    // one, or one where there was none) empties `reason`.
    void setBlocked(const std::optional<Blocked>& blocked);

    const QString& reason() const { return m_reason; }
    void setReason(const QString& reason);

    // The fewest characters a reason for switching needs, where one is asked for.
    static constexpr int minimumReasonLength = 8;
    // The user-perceived characters of `reason` (an accented letter or an emoji with its
    // modifiers counts once) after blanks and line breaks are trimmed from both ends.
    static int reasonLength(const QString& reason);
    // Whether `reason` has at least `minimumReasonLength` such characters.
    static bool reasonIsLongEnough(const QString& reason);

Q_SIGNALS:
    void blockedChanged();
    void reasonChanged();

private:
    std::optional<Blocked> m_blocked;
    QString m_reason;
};
