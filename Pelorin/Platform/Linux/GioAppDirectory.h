#pragma once

#include "Pelorin/Platform/AppDirectory.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QDBusConnection>

class DesktopEntryIndex;

// The installed apps from the desktop entries that GIO reads (through `DesktopEntryIndex`). An
// app's location is its entry file; it is shown in the file manager through the
// org.freedesktop.FileManager1 service, and started by GIO from its entry on the worker
// "app.pelorin.launch", never through a shell.
class GioAppDirectory final : public AppDirectory {
    Q_OBJECT
public:
    // Reveals through the session bus.
    explicit GioAppDirectory(DesktopEntryIndex& index, QObject* parent = nullptr);
    GioAppDirectory(DesktopEntryIndex& index, const QDBusConnection& bus,
                    QObject* parent = nullptr);
    ~GioAppDirectory() override;

    bool isReady() const override;
    std::optional<QUrl> url(const QString& bundleID) const override;
    QIcon icon(const QUrl& location) const override;
    std::optional<QString> name(const QUrl& location) const override;
    QList<Entry> installedApps() const override;
    using AppDirectory::reveal;
    void reveal(const QUrl& location, std::function<void(bool shown)> done) override;
    bool launch(const QString& bundleID) override;
    bool openWith(const QString& bundleID, const QList<QUrl>& urls) override;

private:
    DesktopEntryIndex& m_index;
    QDBusConnection m_bus;
    SerialQueue m_launcher;
};
