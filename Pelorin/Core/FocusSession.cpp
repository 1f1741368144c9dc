/*
 * Keeps one focus session, on or off with an optional end, in step with the stored defaults so
 * that it survives a restart. Each start or stop updates the members, saves them, and then tells
 * onChange. A running timer ends the session through the same stop that a caller uses.
 */
#include "Pelorin/Core/FocusSession.h"

#include "Pelorin/Platform/Defaults.h"

#include <algorithm>

namespace {

const QString onKey = QStringLiteral("focusOn");
const QString endsAtKey = QStringLiteral("focusEndsAt");

} // namespace

const QList<FocusSession::Length>& FocusSession::lengths()
{
    static const QList<Length> list = {
        {QStringLiteral("25 minutes"), 1500.0},
        {QStringLiteral("1 hour"), 3600.0},
        {QStringLiteral("Until I stop"), std::nullopt},
    };
    return list;
}

FocusSession::FocusSession(Defaults& defaults, Clock& clock, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_clock(clock)
{
    if (!m_defaults.boolValue(onKey).value_or(false))
        return;
    // Anything under the key that doesn't read as a date counts as no end.
    std::optional<QDateTime> endsAt;
    if (const auto text = m_defaults.stringValue(endsAtKey)) {
        const QDateTime date = QDateTime::fromString(*text, Qt::ISODateWithMs);
        if (date.isValid())
            endsAt = date;
    }
    // Both members still hold their initial values here, so save writes "off" and removes the end;
    // the expired session isn't read again at the next launch.
    if (endsAt && *endsAt <= m_clock.now()) {
        // It ended while Pelorin wasn't running.
        save();
        return;
    }
    m_isOn = true;
    m_endsAt = endsAt;
    scheduleEnd();
}

FocusSession::~FocusSession() = default;

void FocusSession::start(std::optional<double> seconds)
{
    // Starting during a session replaces its end. isOnChanged then stays silent, but onChange is
    // called again.
    setIsOn(true);
    setEndsAt(seconds ? std::optional<QDateTime>(m_clock.now().addMSecs(qint64(*seconds * 1000)))
                      : std::nullopt);
    save();
    scheduleEnd();
    if (onChange)
        onChange(true);
}

void FocusSession::stop()
{
    // Makes a repeated stop harmless: nothing is saved or reported twice.
    if (!m_isOn)
        return;
    setIsOn(false);
    setEndsAt(std::nullopt);
    m_timer.reset();
    save();
    if (onChange)
        onChange(false);
}

void FocusSession::setIsOn(bool on)
{
    if (on == m_isOn)
        return;
    m_isOn = on;
    Q_EMIT isOnChanged();
}

void FocusSession::setEndsAt(const std::optional<QDateTime>& endsAt)
{
    if (endsAt == m_endsAt)
        return;
    m_endsAt = endsAt;
    Q_EMIT endsAtChanged();
}

void FocusSession::save()
{
    m_defaults.setBool(onKey, m_isOn);
    // The end is removed when there is none; an old date left behind would be read as the end of a
    // session meant to run until stopped.
    if (m_endsAt)
        m_defaults.setString(endsAtKey, m_endsAt->toUTC().toString(Qt::ISODateWithMs));
    else
        m_defaults.remove(endsAtKey);
}

void FocusSession::scheduleEnd()
{
    m_timer.reset();
    if (!m_endsAt)
        return;
    // An end that has passed since it was set would give a negative wait, say -2 s; it becomes 0.
    const double seconds = std::max(0.0, m_clock.now().msecsTo(*m_endsAt) / 1000.0);
    // Destroying the handle (a stop or a new start) cancels the end; only a wait that runs out
    // stops the session.
    m_timer = m_clock.after(seconds, [this] { stop(); });
}
