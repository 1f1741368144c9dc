#pragma once

#include "Pelorin/Platform/FolderPicker.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>

// The desktop portal's file chooser, asked for a folder over the session bus. Where no portal
// answers (none on the bus, or the call fails), the request goes to `fallback`.
class PortalFolderPicker final : public QObject, public FolderPicker {
    Q_OBJECT
public:
    // On the session bus.
    explicit PortalFolderPicker(FolderPicker& fallback, QObject* parent = nullptr);
    PortalFolderPicker(const QDBusConnection& bus, FolderPicker& fallback,
                       QObject* parent = nullptr);
    ~PortalFolderPicker() override;

    // The portal gives no way to raise its chooser: a request while it is open is only answered
    // with nothing.
    void pick(const Request& request, QObject* context,
              std::function<void(std::optional<QUrl>)> done) override;
    // Passed on to the fallback; the portal's chooser keeps the desktop's style.
    void setDark(bool dark) override { m_fallback.setDark(dark); }

private Q_SLOTS:
    // Response(response, results) of the request object.
    void onResponse(const QDBusMessage& message);

private:
    void listen(const QString& path);
    void stopListening();
    void take(const QDBusMessage& response);
    void answer(std::optional<QUrl> folder);

    QDBusConnection m_bus;
    FolderPicker& m_fallback;
    // The open request: its answer, the request object whose Response it waits for, and the
    // portal's own name on the bus once its reply has come.
    std::function<void(std::optional<QUrl>)> m_answer;
    QString m_requestPath;
    QString m_portal;
    // Responses that came before the reply that says who the portal is.
    QList<QDBusMessage> m_early;
    bool m_fallbackOpen = false;
    // Counts requests: it names each request object and tells a stale reply.
    quint64 m_generation = 0;
};
