#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class SerialQueue;

// The desktop's interface settings (org.gnome.desktop.interface) that Pelorin follows: the
// colour scheme and the animation switch.
//
// Read through the `gsettings` tool on a background queue rather than through GSettings in this
// process: dconf, the store behind GSettings, keeps a thread of its own alive for as long as the
// process runs once a settings object exists. Changes are followed through the change signal the
// dconf service sends on the session bus, after which the values are read again.
class DesktopInterfaceSettings : public QObject {
    Q_OBJECT
public:
    struct Values {
        std::optional<QString> colorScheme; // "default", "prefer-dark", "prefer-light"
        std::optional<bool> enableAnimations;
        bool operator==(const Values&) const = default;
    };

    // On the session bus, with the `gsettings` on the PATH.
    explicit DesktopInterfaceSettings(QObject* parent = nullptr);
    // `tool`: the program that prints the schema's keys as `gsettings list-recursively` does.
    DesktopInterfaceSettings(const QDBusConnection& bus, const QString& tool,
                             QObject* parent = nullptr);
    ~DesktopInterfaceSettings() override;

    // As last read; nothing for a key not read (yet), or without the schema or the tool.
    Values values() const { return m_values; }

    // The values in the tool's output ("<schema> <key> <value>" a line, values in GVariant text).
    static Values parse(const QByteArray& output);

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    // Notify(prefix, changes, tag) from the dconf service.
    void onDconfNotify(const QDBusMessage& message);

private:
    void read();

    QString m_tool;
    Values m_values;
    bool m_reading = false;
    bool m_readAgain = false;
    std::unique_ptr<SerialQueue> m_queue;
};
