#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

class DisplaySpaces;

// Which Spaces (desktops) exist, and which one each display is showing, full screen or not.
// Every read asks afresh; nothing is kept. Main thread only.
class Spaces final : public QObject {
    Q_OBJECT
public:
    struct Current {
        quint64 id = 0;
        bool isFullScreen = false;
        bool operator==(const Current&) const = default;
    };

    // The display entry that serves every screen not named by its own entry.
    static const QString& mainDisplay();

    explicit Spaces(DisplaySpaces& source, QObject* parent = nullptr);

    // The ids of all Spaces on all displays.
    QSet<quint64> all() const;
    // Each screen's current Space, by display id.
    QHash<quint32, Current> current() const;

Q_SIGNALS:
    // The active Space changed (or entered or left full screen).
    void activeSpaceChanged();

private:
    DisplaySpaces& m_source;
};
