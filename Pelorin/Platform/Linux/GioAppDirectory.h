#pragma once

#include "Pelorin/Platform/AppDirectory.h"
#include "Pelorin/Platform/Linux/DesktopEntryIndex.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QDBusConnection>
#include <QHash>
#include <QSet>
#include <QTimer>

#include <atomic>
#include <memory>

// The installed apps from the desktop entries that GIO reads (through `DesktopEntryIndex`). An
// app's location is its entry file; it is shown in the file manager through the
// org.freedesktop.FileManager1 service, and started by GIO from its entry on the worker
// "app.pelorin.launch", never through a shell. Icons (a theme's or an entry's own picture) are
// read on the worker "app.pelorin.icons" by the bounded picture reader, each once, and kept
// until an entry that shows it changes.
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
    // The icon `name` (a theme's icon name or a picture's path) once it has been read, null when
    // it gave no picture; nullptr while it is being read (it is asked for then).
    const QIcon* readIcon(const QString& name) const;

    DesktopEntryIndex& m_index;
    QDBusConnection m_bus;
    SerialQueue m_launcher;
    // Set once the directory goes: icons still waiting to be read are not.
    std::shared_ptr<std::atomic<bool>> m_closing = std::make_shared<std::atomic<bool>>(false);
    mutable SerialQueue m_iconReader;
    mutable QHash<QString, QIcon> m_icons;
    // The entries as they were when the icons in `m_icons` were asked for.
    std::shared_ptr<const DesktopEntryIndex::Snapshot> m_iconsOf;
    mutable QSet<QString> m_reading;
    // Icons read close together are told of once.
    mutable QTimer m_iconsRead;
};
