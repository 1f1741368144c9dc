/*
 * Keeps whether the downloads list is open and which entries it holds. Opening clears the old
 * entries, announces the reading state and runs the lister on a serial queue; its answer then sets
 * the state to listed, empty or denied. Each reading has a number, so a late answer can't replace
 * a newer one. A list that closes by itself leaves a time behind, by which the next click is
 * judged. Entries become rows only when asked for, with their dates put into words.
 */
#include "Pelorin/UI/Dock/DownloadsTileModel.h"

#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Platform/Clock.h"
#include "Pelorin/Platform/PlatformServices.h"
#include "Pelorin/Platform/SerialQueue.h"
#include "Pelorin/Platform/UrlOpener.h"

#include <QElapsedTimer>
#include <QVariantMap>

namespace {

// Expects a positive count, as the direction is given by `future` alone: 3 hours gives "3 hours
// ago" or "in 3 hours".
QString ago(qint64 count, const char* one, const char* many, bool future)
{
    const QString unit = count == 1 ? QString::fromLatin1(one) : QString::fromLatin1(many);
    return future ? QStringLiteral("in %1 %2").arg(count).arg(unit)
                  : QStringLiteral("%1 %2 ago").arg(count).arg(unit);
}

QIcon entryIcon(const DownloadsFolder::Entry& entry)
{
    // The entry's own icon name is tried before the generic one. An empty name, or one the theme
    // lacks, is passed over, which leaves the plain text icon as the last resort.
    for (const QString& name : {entry.iconName, entry.genericIconName}) {
        if (!name.isEmpty() && QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    }
    return QIcon::fromTheme(QStringLiteral("text-x-generic"));
}

} // namespace

DownloadsTileModel::DownloadsTileModel(QObject* parent)
    : StackTilePart(parent), m_lister([] { return DownloadsFolder::latest(); })
{
}

DownloadsTileModel::DownloadsTileModel(const DockParts& parts, Lister lister, QObject* parent)
    : StackTilePart(parts, parent), m_lister(std::move(lister))
{
    // The desktop's style followed from the start, as once a dock hands its parts over.
    partsChanged();
}

DownloadsTileModel::~DownloadsTileModel() = default;

void DownloadsTileModel::partsChanged()
{
    // The connections to the earlier parts go first, or a second call with the same parts would
    // leave each signal connected twice.
    for (const QMetaObject::Connection& connection : std::as_const(m_darkConnections))
        disconnect(connection);
    m_darkConnections.clear();
    if (m_parts) {
        for (auto signal : {&Preferences::systemIsDarkChanged, &Preferences::appearanceChanged})
            m_darkConnections.append(connect(&m_parts->preferences, signal, this,
                                             &DownloadsTileModel::systemIsDarkChanged));
    }
    // Sent even when the parts are gone, since systemIsDark() then falls back to false.
    Q_EMIT systemIsDarkChanged();
}

bool DownloadsTileModel::systemIsDark() const
{
    return m_parts && m_parts->preferences.themeIsDark();
}

QString DownloadsTileModel::toolTip() const
{
    return tr("Downloads");
}

QIcon DownloadsTileModel::folderIcon()
{
    return QIcon::fromTheme(QStringLiteral("folder-download"),
                            QIcon::fromTheme(QStringLiteral("folder")));
}

QString DownloadsTileModel::bodyText() const
{
    switch (m_state) {
    case State::empty:
        return tr("Nothing downloaded yet.");
    case State::denied:
        return tr("Pelorin isn't allowed to see your Downloads folder. Allow it in your file "
                  "manager → Properties → Permissions.");
    case State::reading:
    case State::listed:
        break;
    }
    return {};
}

QVariantList DownloadsTileModel::rows() const
{
    QVariantList rows;
    // No value means still reading or denied; an empty folder is a list that is set but has no
    // entries.
    if (!m_files)
        return rows;
    // Taken once, so that all rows are dated from the same moment.
    const QDateTime current = now();
    for (const DownloadsFolder::Entry& entry : *m_files) {
        rows.append(QVariantMap{
            {QStringLiteral("url"), entry.url},
            {QStringLiteral("path"), entry.url.toLocalFile()},
            {QStringLiteral("name"), entry.name},
            {QStringLiteral("dateText"),
             entry.added ? relativeDate(*entry.added, current) : QString()},
            {QStringLiteral("icon"), QVariant::fromValue(entryIcon(entry))},
        });
    }
    return rows;
}

QDateTime DownloadsTileModel::now() const
{
    return m_parts ? m_parts->platform.clock.now() : QDateTime::currentDateTime();
}

double DownloadsTileModel::uptime() const
{
    if (m_parts)
        return m_parts->platform.clock.uptime();
    // Without parts, the seconds count from the first call. That is enough for click(), which uses
    // only the difference between two readings.
    static QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed() / 1000.0;
}

void DownloadsTileModel::setShowing(bool showing)
{
    if (showing == m_showing)
        return;
    m_showing = showing;
    if (showing) {
        // Each opening starts a new list.
        m_files.reset();
        m_state = State::reading;
        Q_EMIT listChanged();
        read();
    }
    // Announced after the old entries are cleared, so a listener that opens the window doesn't
    // find those of the last opening.
    Q_EMIT showingChanged();
}

void DownloadsTileModel::click()
{
    // With a grace of 0.4 seconds, a list dismissed at 12.0 stays closed on a click at 12.3 but
    // opens on one at 12.5. The time is used up by the ignored click, so another click right after
    // it opens the list.
    if (!m_showing && m_dismissedAt && uptime() - *m_dismissedAt < dismissGrace) {
        m_dismissedAt.reset();
        return;
    }
    m_dismissedAt.reset();
    setShowing(!m_showing);
}

void DownloadsTileModel::dismissed()
{
    // A list that close() has already shut leaves no time behind, so a focus loss that follows
    // doesn't swallow the next click.
    if (!m_showing)
        return;
    m_dismissedAt = uptime();
    setShowing(false);
}

void DownloadsTileModel::close()
{
    setShowing(false);
}

void DownloadsTileModel::read()
{
    const quint64 generation = ++m_generation;
    if (!m_queue)
        m_queue = std::make_unique<SerialQueue>(QStringLiteral("app.pelorin.downloads"));
    m_queue->run<std::optional<QList<DownloadsFolder::Entry>>>(
        m_lister, this, [this, generation](std::optional<QList<DownloadsFolder::Entry>> files) {
            // Closing doesn't raise the number, so both checks are needed: m_showing drops the
            // answer for a list closed meanwhile, the number drops it for one closed and opened
            // again.
            if (generation != m_generation || !m_showing)
                return;
            // The lister returns no value when the folder can't be read, which differs from an
            // empty list.
            m_state = !files ? State::denied : files->isEmpty() ? State::empty : State::listed;
            m_files = std::move(files);
            Q_EMIT listChanged();
        });
}

void DownloadsTileModel::openEntry(int index)
{
    // An index outside the current entries opens nothing, but the list still closes.
    if (m_files && index >= 0 && index < m_files->size() && m_parts)
        m_parts->platform.urlOpener.open(m_files->at(index).url);
    close();
}

void DownloadsTileModel::openFolder()
{
    if (m_parts)
        m_parts->platform.urlOpener.open(QUrl::fromLocalFile(DownloadsFolder::location()));
}

void DownloadsTileModel::openInFileManager()
{
    openFolder();
    close();
}

QList<StackTilePart::MenuRow> DownloadsTileModel::menuRows() const
{
    // The menu may outlive the model, so its action holds a guarded pointer and does nothing once
    // the model is gone.
    QPointer<DownloadsTileModel> self(const_cast<DownloadsTileModel*>(this));
    return {MenuRow{tr("Open Downloads"), [self] {
                        if (self)
                            self->openFolder();
                    }}};
}

// Takes the sign off first, so past and future share the same limits, then uses the first unit
// that fits. Counts are rounded down: 150 seconds give "2 minutes ago".
QString DownloadsTileModel::relativeDate(const QDateTime& date, const QDateTime& now)
{
    const qint64 seconds = date.secsTo(now);
    const bool future = seconds < 0;
    const qint64 span = future ? -seconds : seconds;
    if (span < 1)
        return tr("now");
    if (span < 60)
        return ago(span, "second", "seconds", future);
    if (span < 3600)
        return ago(span / 60, "minute", "minutes", future);
    const QDate day = date.toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    const qint64 days = future ? today.daysTo(day) : day.daysTo(today);
    // Days are calendar days in local time, but under six hours the hours win: 23:00 seen at 02:00
    // is "3 hours ago", while 20:00 seen at 09:00 the next day is "yesterday".
    if (days == 0 || span < 6 * 3600)
        return ago(span / 3600, "hour", "hours", future);
    if (days == 1)
        return future ? tr("tomorrow") : tr("yesterday");
    if (days < 7)
        return ago(days, "day", "days", future);
    if (days < 14)
        return future ? tr("next week") : tr("last week");
    if (days < 31)
        return ago(days / 7, "week", "weeks", future);
    const QDate& earlier = future ? today : day;
    const QDate& later = future ? day : today;
    int months = (later.year() - earlier.year()) * 12 + later.month() - earlier.month();
    // A month counts only once its day is reached: from 20 January to 5 March the numbers differ
    // by 2, but 5 is below 20, so it is 1, "last month".
    if (later.day() < earlier.day())
        --months;
    months = std::max(months, 1);
    if (months == 1)
        return future ? tr("next month") : tr("last month");
    if (months < 12)
        return ago(months, "month", "months", future);
    const int years = months / 12;
    if (years == 1)
        return future ? tr("next year") : tr("last year");
    return ago(years, "year", "years", future);
}
