/*
 * Keeps a copy of the current line and derives the shown, hovered and copied texts from it. The
 * model's changes, a new place and the minute timer all end in look(), which fetches the line for
 * the clock's current time and emits `changed`, the notify signal of the changing properties.
 * tick() starts the timer anew when the place changes, since the clock comes from the place's
 * parts.
 */
#include "Pelorin/UI/Widgets/Fun/DailyFace.h"

#include "Pelorin/Platform/PlatformServices.h"
#include "Pelorin/UI/Kit/CardPlace.h"
#include "Pelorin/UI/Kit/CardType.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

DailyFace::DailyFace(QObject* parent) : ContextFace(parent) {}

DailyFace::~DailyFace() = default;

void DailyFace::setDaily(QObject* object)
{
    DailyLine* daily = qobject_cast<DailyLine*>(object);
    if (m_daily == daily)
        return;
    // Cuts all the old model's connections to this face at once, so a model that lives on no
    // longer triggers look().
    if (m_daily)
        disconnect(m_daily, nullptr, this, nullptr);
    m_daily = daily;
    if (m_daily) {
        connect(m_daily, &DailyLine::kindChanged, this, &DailyFace::look);
        connect(m_daily, &DailyLine::skipChanged, this, &DailyFace::look);
    }
    // Also serves as the notification for `daily` itself, since look() emits `changed`. With a
    // null model it stores an empty line, so no old words remain.
    look();
}

Clock* DailyFace::clock() const
{
    const DockParts* shared = parts();
    if (!shared)
        return nullptr;
    return &shared->platform.clock;
}

void DailyFace::tick()
{
    // Dropped before the clock is looked up, so a face that has lost its place doesn't keep the
    // handle of the former clock.
    m_minutes.reset();
    if (Clock* source = clock())
        m_minutes = source->every(60, [this] { look(); }, 5);
    // The new clock may tell another time, so the line is fetched now and not only at the next
    // minute.
    look();
}

void DailyFace::look()
{
    DailyLine::Line line;
    if (m_daily) {
        const Clock* source = clock();
        // Without a place there is no shared clock, and the system's time stands in so that the
        // line still shows.
        line = m_daily->line(source ? source->now() : QDateTime::currentDateTime());
    }
    // The kind tells too: the same words may be a word's and a quotation's.
    m_line = line;
    Q_EMIT changed();
}

QStringList DailyFace::kinds() const
{
    QStringList names;
    for (const Kind kind : DailyLine::allKinds())
        names.append(DailyLine::rawValue(kind));
    return names;
}

void DailyFace::copy() const
{
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(joined());
    }
}

QString DailyFace::segment(const QString& kind)
{
    // An unknown name counts as a word here, so the label reads "Word" and is not empty.
    switch (DailyLine::kindFromRawValue(kind).value_or(Kind::word)) {
    case Kind::word:
        return QStringLiteral("Word");
    case Kind::prompt:
        return QStringLiteral("Prompt");
    case Kind::quote:
        return QStringLiteral("Quote");
    }
    return QString();
}

QString DailyFace::caption(Kind kind)
{
    switch (kind) {
    case Kind::word:
        return QStringLiteral("Word of the day");
    case Kind::prompt:
        return QStringLiteral("Prompt");
    case Kind::quote:
        return QStringLiteral("Quote");
    }
    return QString();
}

QString DailyFace::symbol(Kind kind)
{
    switch (kind) {
    case Kind::word:
        return QStringLiteral("character.book.closed");
    case Kind::prompt:
        return QStringLiteral("lightbulb");
    case Kind::quote:
        return QStringLiteral("quote.opening");
    }
    return QString();
}

QString DailyFace::shownText(Kind kind, const DailyLine::Line& line)
{
    if (kind == Kind::quote)
        return QStringLiteral("\u201C") + line.text + QStringLiteral("\u201D");
    return line.text;
}

QString DailyFace::shownDetail(Kind kind, const DailyLine::Line& line)
{
    // A missing detail gives an empty string before the dash is added, so a quotation without an
    // author shows no lone dash.
    if (!line.detail)
        return QString();
    if (kind == Kind::quote)
        return QStringLiteral("\u2014 ") + *line.detail;
    return *line.detail;
}

QString DailyFace::joined(const DailyLine::Line& line)
{
    if (!line.detail)
        return line.text;
    // Uses the bare text, so a quotation is copied without the quotation marks that shownText()
    // adds.
    return line.text + QStringLiteral(" \u2014 ") + *line.detail;
}

double DailyFace::lineSize(double height, bool small)
{
    return CardType{height}.size(11, small ? 0.15 : 0.17);
}
