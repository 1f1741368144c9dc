/*
 * Keeps the full or empty state of the Trash in step with the folder and passes the user's actions
 * on to it. The timer, change reports, enabling and emptying all lead to refresh(), which counts
 * the items through a callback and sets the state with setIsFull(). Callbacks hold a QPointer to
 * this object, so an answer that comes after its destruction does nothing.
 */
#include "Pelorin/Core/Trash.h"

#include "Pelorin/Platform/TrashFolder.h"

#include <QPointer>

const Trash::Alert& Trash::emptyAlert()
{
    static const Alert alert{
        QStringLiteral("Are you sure you want to permanently erase the items in the Trash?"),
        QStringLiteral("You can't undo this action."),
        QStringLiteral("Empty Trash"),
        QStringLiteral("Cancel"),
    };
    return alert;
}

Trash::Trash(TrashFolder& folder, Clock& clock, QObject* parent) : QObject(parent), m_folder(folder)
{
    // The count every 3 s catches what the Trash doesn't report. A Trash that reports every
    // change (a directory monitor) is counted on each report instead, so the full or empty icon
    // follows it as soon as before and nothing wakes up while the Trash stays as it is.
    if (!m_folder.followsChanges()) {
        QPointer<Trash> self(this);
        m_timer = clock.every(
            countInterval,
            [self] {
                // The timer keeps ticking while the Trash is disabled; such ticks count nothing.
                if (self && self->m_isEnabled)
                    self->refresh();
            },
            0.5);
    }
    connect(&m_folder, &TrashFolder::changed, this, [this] {
        if (m_isEnabled)
            refresh();
    });
}

Trash::~Trash() = default;

void Trash::setIsEnabled(bool enabled)
{
    if (enabled == m_isEnabled)
        return;
    m_isEnabled = enabled;
    Q_EMIT isEnabledChanged();
    if (enabled)
        refresh();
}

void Trash::empty()
{
    if (!confirmEmpty)
        return;
    QPointer<Trash> self(this);
    confirmEmpty([self](bool confirmed) {
        if (!self || !confirmed)
            return;
        // The result of emptying is ignored: the new count tells what is left, even when only some
        // items went.
        self->m_folder.empty([self](bool) {
            if (self && self->m_isEnabled)
                self->refresh();
        });
    });
}

void Trash::moveToTrash(const QList<QUrl>& files)
{
    if (files.isEmpty())
        return;
    QPointer<Trash> self(this);
    m_folder.moveToTrash(files, [self](int moved) {
        // One moved file is enough to know the Trash holds something, so no count is needed here.
        if (self && moved > 0)
            self->setIsFull(true);
    });
}

const Notice& Trash::cannotOpenNotice()
{
    static const Notice notice{
        QStringLiteral("The Trash couldn't be shown."),
        QStringLiteral("No file manager is set up to open it. Install one to look inside; "
                       "\u201cEmpty Trash\u201d in the Trash's menu works without it."),
        {},
        {},
    };
    return notice;
}

void Trash::open()
{
    QPointer<Trash> self(this);
    m_folder.open([self](bool shown) {
        if (!shown && self && self->tell)
            self->tell(cannotOpenNotice());
    });
}

void Trash::refresh()
{
    if (m_counting) {
        // Requests made during a count collapse into this flag: three change reports meanwhile
        // lead to one more count, not three.
        m_countAgain = true;
        return;
    }
    // Set before count() is called, so that an answer given inside that call can still clear it.
    m_counting = true;
    QPointer<Trash> self(this);
    m_folder.count([self](std::optional<qint64> items) {
        if (!self)
            return;
        self->m_counting = false;
        // A count that failed gives no number and leaves the last known state.
        if (items)
            self->setIsFull(*items > 0);
        if (self->m_countAgain) {
            self->m_countAgain = false;
            if (self->m_isEnabled)
                self->refresh();
        }
    });
}

void Trash::setIsFull(bool full)
{
    if (full == m_isFull)
        return;
    m_isFull = full;
    Q_EMIT isFullChanged();
}
