#pragma once

#include "Pelorin/Platform/AppDirectory.h"

#include <QHash>
#include <QStringList>

// Installed apps that a test lists by hand. Lookups are counted; reveals and launches recorded.
class FakeAppDirectory final : public AppDirectory {
    Q_OBJECT
public:
    explicit FakeAppDirectory(QObject* parent = nullptr);

    bool isReady() const override { return m_ready; }
    std::optional<QUrl> url(const QString& bundleID) const override;
    QIcon icon(const QUrl& location) const override;
    std::optional<QString> name(const QUrl& location) const override;
    QList<Entry> installedApps() const override;
    using AppDirectory::reveal;
    void reveal(const QUrl& location, std::function<void(bool)> done) override
    {
        m_revealed.append(location);
        if (done)
            done(reveals);
    }
    // What `reveal` answers.
    bool reveals = true;
    bool launch(const QString& bundleID) override;
    bool openWith(const QString& bundleID, const QList<QUrl>& urls) override;

    // Adds an entry at "/apps/<bundleID>.desktop"; `shown` entries are listed as installed.
    void add(const QString& bundleID, const QString& name, bool shown = true);
    void remove(const QString& bundleID);
    // Gives the app `icon` in place of the small red square every entry has.
    void setIcon(const QString& bundleID, const QIcon& icon) { m_icons.insert(bundleID, icon); }
    // Sets readiness and sends `changed` when ready.
    void setReady(bool ready);

    int urlLookups() const { return m_urlLookups; }
    int iconLookups() const { return m_iconLookups; }
    const QList<QUrl>& revealed() const { return m_revealed; }
    const QStringList& launched() const { return m_launched; }
    // Each open request: the app, then what it was given.
    struct Opened {
        QString bundleID;
        QList<QUrl> urls;
        bool operator==(const Opened&) const = default;
    };
    const QList<Opened>& opened() const { return m_opened; }

private:
    struct Fake {
        QString bundleID;
        QString name;
        bool shown = true;
    };
    QList<Fake> m_entries;
    QHash<QString, QIcon> m_icons;
    bool m_ready = true;
    mutable int m_urlLookups = 0;
    mutable int m_iconLookups = 0;
    QList<QUrl> m_revealed;
    QStringList m_launched;
    QList<Opened> m_opened;
};
