/*
 * Describes the dock's widget kinds and their categories from two constant tables. A kind is
 * little more than an index: each getter fetches its row through row() and converts one part of it
 * to a Qt type. The lists of kinds and categories are built once and shared, and the lookups by
 * name walk them and compare stored names. Because rows are found by position, the tables and the
 * enumerations must keep the same order.
 */
#include "Pelorin/Models/DockWidget.h"

#include <QHash>

#include <array>

namespace {

using Category = DockWidget::Category;

// Plain floats, so that the table can be a compile-time constant; the QColor is made only when a
// getter asks for it. Components run from 0 to 1.
struct Rgb {
    float red;
    float green;
    float blue;

    QColor color() const { return QColor::fromRgbF(red, green, blue); }
};

// Equal parts of all three colours: grey(0.99f) is {0.99, 0.99, 0.99}, nearly white.
constexpr Rgb grey(float white)
{
    return {white, white, white};
}

constexpr Rgb kWhite {1.0f, 1.0f, 1.0f};

// Rows are filled by position, so a field added or moved here means changing every row. The
// pointers refer to string literals, which live as long as the program, so nothing has to be
// freed.
struct KindRow {
    // The kind's stored name, which fromRawValue() looks for and qHash() hashes. It must be
    // unique, as a lookup stops at the first match, and changing it means that names saved earlier
    // no longer find their kind.
    const char* name;
    const char* title;
    const char* shortTitle; // nullptr: the title
    // Read as Latin-1, like the name, so both must stay within that set; the titles and the detail
    // are read as UTF-8.
    const char* symbol;
    Category category;
    const char* detail;
    // The first three colours are handed out together by palette(); the accent is asked for
    // separately, through accent().
    Rgb top;
    Rgb bottom;
    Rgb ink;
    Rgb accent;
};

// In catalogue order; the index is the case's value.
constexpr std::array<KindRow, 30> kKinds {{
    {"timer", "Focus Timer", nullptr, "timer", Category::focus,
     "Pomodoro: work, then a break. Click to start or pause. Also shows in the tray",
     {1.0f, 0.62f, 0.2f}, {0.98f, 0.36f, 0.24f}, kWhite, {1.0f, 0.38f, 0.36f}},
    {"clock", "Clock", nullptr, "clock", Category::time,
     "The time, where the sun is in the sky, and other time zones",
     {0.13f, 0.16f, 0.3f}, {0.05f, 0.06f, 0.14f}, kWhite, {0.3f, 0.68f, 1.0f}},
    {"calendar", "Next Event", "Calendar", "calendar", Category::time,
     "Your next event, with a Join button for video calls",
     grey(0.99f), grey(0.93f), grey(0.1f), {1.0f, 0.33f, 0.33f}},
    {"nowPlaying", "Now Playing", "Music", "music.note", Category::media,
     "Your music player or Spotify with album art. Click to play or pause",
     {0.98f, 0.3f, 0.5f}, {0.55f, 0.24f, 0.85f}, kWhite, {1.0f, 0.3f, 0.48f}},
    {"clipboard", "Clipboard", nullptr, "doc.on.clipboard", Category::building,
     "The last 10 things you copied. Click one to copy it again",
     {0.42f, 0.45f, 1.0f}, {0.27f, 0.3f, 0.86f}, kWhite, {0.5f, 0.52f, 1.0f}},
    {"note", "Quick Note", nullptr, "note.text", Category::focus,
     "A sticky note that belongs to this mode",
     {1.0f, 0.9f, 0.48f}, {1.0f, 0.8f, 0.3f}, {0.25f, 0.2f, 0.05f}, {1.0f, 0.8f, 0.2f}},
    {"github", "GitHub", nullptr, "arrow.triangle.pull", Category::building,
     "Pull requests waiting for your review, and CI on yours",
     {0.17f, 0.19f, 0.23f}, {0.05f, 0.07f, 0.09f}, kWhite, {0.25f, 0.8f, 0.4f}},
    {"wordCount", "Word Count", nullptr, "textformat.characters", Category::focus,
     "Words in the document you're typing in",
     {0.2f, 0.6f, 1.0f}, {0.12f, 0.42f, 0.9f}, kWhite, {0.3f, 0.65f, 1.0f}},
    {"revenue", "Revenue Today", "Revenue", "dollarsign.circle", Category::business,
     "Today's sales from Stripe, Lemon Squeezy, Paddle or Dodo, hour by hour",
     {0.2f, 0.8f, 0.45f}, {0.04f, 0.6f, 0.4f}, kWhite, {0.2f, 0.84f, 0.5f}},
    {"system", "System", nullptr, "gauge.with.dots.needle.33percent", Category::system,
     "Battery, CPU and memory, with a live graph",
     {0.2f, 0.21f, 0.24f}, {0.1f, 0.1f, 0.12f}, kWhite, {0.35f, 0.85f, 1.0f}},
    {"countdown", "Countdown", nullptr, "hourglass", Category::time,
     "Days to a date you pick, and how much of the day, week and year is gone",
     {0.6f, 0.4f, 1.0f}, {0.4f, 0.22f, 0.85f}, kWhite, {0.68f, 0.52f, 1.0f}},
    // The service's name with a no-break hyphen, so that it is never parted across lines.
    {"weather", "Weather", nullptr, "cloud.sun.fill", Category::everyday,
     "Now and the next hours for your city, from Open\u2011Meteo. No location access",
     {0.32f, 0.64f, 1.0f}, {0.14f, 0.4f, 0.86f}, kWhite, {0.35f, 0.7f, 1.0f}},
    {"toggles", "Quick Toggles", "Toggles", "switch.2", Category::system,
     "Keep awake, dark mode, hide the desktop and mute, one click each",
     {0.24f, 0.26f, 0.32f}, {0.12f, 0.13f, 0.17f}, kWhite, {0.36f, 0.84f, 0.58f}},
    {"shortcuts", "Shortcuts", nullptr, "square.stack.3d.up.fill", Category::everyday,
     "Run your shortcuts from the dock. Pin up to four",
     {0.98f, 0.4f, 0.56f}, {0.34f, 0.38f, 0.95f}, kWhite, {1.0f, 0.42f, 0.6f}},
    {"reminders", "Reminders", nullptr, "checklist", Category::time,
     "What's due today. Tick it off or add one without opening your to-do app",
     grey(0.99f), grey(0.93f), grey(0.1f), {0.1f, 0.5f, 1.0f}},
    {"batteries", "Batteries", nullptr, "battery.75percent", Category::system,
     "Your computer, headphones, mouse and keyboard at a glance",
     {0.15f, 0.22f, 0.18f}, {0.06f, 0.1f, 0.08f}, kWhite, {0.3f, 0.85f, 0.45f}},
    {"shelf", "File Shelf", "Shelf", "tray.full.fill", Category::everyday,
     "Park files here for later: drop them on the card, drag them out",
     {0.22f, 0.76f, 0.76f}, {0.08f, 0.5f, 0.6f}, kWhite, {0.25f, 0.82f, 0.82f}},
    {"onAir", "On Air", nullptr, "dot.radiowaves.left.and.right", Category::system,
     "Lights up when any app uses your mic or camera. Mute the mic in one click",
     {0.95f, 0.27f, 0.32f}, {0.68f, 0.1f, 0.2f}, kWhite, {1.0f, 0.3f, 0.32f}},
    {"today", "Today's Focus", "Today", "chart.bar.fill", Category::focus,
     "Time in each mode today, drifts you stopped, and what's left of your budgets",
     {0.2f, 0.74f, 0.62f}, {0.07f, 0.5f, 0.48f}, kWhite, {0.25f, 0.82f, 0.68f}},
    {"intention", "Intention", nullptr, "scope", Category::focus,
     "The one thing you mean to finish in this mode. Tick it off when it's done",
     {1.0f, 0.55f, 0.35f}, {0.9f, 0.32f, 0.4f}, kWhite, {1.0f, 0.5f, 0.38f}},
    {"aiUsage", "AI Usage", "AI", "sparkles", Category::building,
     "Claude Code's tokens today and in your five-hour window, from its logs on this computer",
     {0.85f, 0.47f, 0.34f}, {0.62f, 0.3f, 0.22f}, kWhite, {0.92f, 0.55f, 0.4f}},
    {"deploys", "Deploys", nullptr, "triangle.fill", Category::building,
     "Your latest Vercel deploys: building, ready or failed",
     grey(0.16f), grey(0.04f), kWhite, grey(0.85f)},
    {"linear", "Linear", nullptr, "list.bullet.circle.fill", Category::building,
     "Linear issues assigned to you, the ones in progress first",
     {0.4f, 0.44f, 0.86f}, {0.25f, 0.27f, 0.62f}, kWhite, {0.55f, 0.6f, 1.0f}},
    {"sentry", "Sentry", nullptr, "ant.fill", Category::building,
     "Unresolved Sentry errors from the last 24 hours, the loudest first",
     {0.42f, 0.22f, 0.55f}, {0.22f, 0.1f, 0.32f}, kWhite, {0.75f, 0.5f, 0.95f}},
    {"garden", "Focus Garden", "Garden", "leaf.fill", Category::fun,
     "A plant that grows from a seed to full bloom with your focus time today",
     {0.45f, 0.78f, 0.42f}, {0.2f, 0.55f, 0.3f}, kWhite, {0.45f, 0.85f, 0.45f}},
    {"photo", "Photo Frame", "Photo", "photo.on.rectangle", Category::fun,
     "Pictures from a folder you pick, a new one every ten minutes",
     grey(0.2f), grey(0.08f), kWhite, grey(0.85f)},
    {"sky", "Sky", nullptr, "sun.horizon.fill", Category::time,
     "Sunrise, sunset, where the sun is, and the moon's phase for your city",
     {0.3f, 0.55f, 0.95f}, {0.55f, 0.4f, 0.85f}, kWhite, {1.0f, 0.75f, 0.3f}},
    {"decide", "Decide", nullptr, "dice.fill", Category::fun,
     "Flip a coin, roll a die, yes or no, or pick from your own list",
     {0.98f, 0.45f, 0.4f}, {0.85f, 0.25f, 0.55f}, kWhite, {1.0f, 0.45f, 0.45f}},
    {"daily", "Daily Line", "Daily", "text.quote", Category::fun,
     "A word, a question or a quote for the day. Offline",
     {0.99f, 0.96f, 0.88f}, {0.95f, 0.9f, 0.78f}, {0.25f, 0.2f, 0.12f}, {0.8f, 0.55f, 0.2f}},
    {"ticker", "Ticker", nullptr, "chart.line.uptrend.xyaxis", Category::business,
     "Stocks, indexes and crypto you pick, with today's move",
     {0.1f, 0.16f, 0.2f}, {0.04f, 0.08f, 0.1f}, kWhite, {0.3f, 0.85f, 0.6f}},
}};

// The value is used as an index without a range check, so it must be 0 to 29: 0 is "timer" and 29
// is "ticker". A new kind needs its enumerator and its row at the same position, and a larger
// array size. With the size raised but no row added, the table would still compile and end in a
// row of null pointers.
const KindRow& row(DockWidget kind)
{
    return kKinds[static_cast<size_t>(kind.value())];
}

// In declaration order; the index is the category's value.
constexpr std::array<const char*, 8> kCategoryNames {
    "Focus", "Time & Calendar", "Everyday", "Fun", "Media", "Building", "Business", "System",
};

} // namespace

QString DockWidget::rawValue() const
{
    return QString::fromLatin1(row(*this).name);
}

// Compares exactly, case included: "nowPlaying" is found, "nowplaying" gives nothing. An unknown
// name is an ordinary result, so callers must be ready for an empty optional.
std::optional<DockWidget> DockWidget::fromRawValue(const QString& name)
{
    for (DockWidget kind : allCases()) {
        if (kind.rawValue() == name)
            return kind;
    }
    return std::nullopt;
}

const QList<DockWidget>& DockWidget::allCases()
{
    // Filled by a lambda that runs once, at the first call; later calls return a reference to the
    // same list, which stays valid until the program ends.
    static const QList<DockWidget> cases = [] {
        QList<DockWidget> list;
        list.reserve(int(kKinds.size()));
        // Turns each row number into a case, which holds only while the enumerators count up from
        // 0 without gaps. A row added to the table joins the list by itself.
        for (size_t i = 0; i < kKinds.size(); ++i)
            list.append(DockWidget(static_cast<Case>(i)));
        return list;
    }();
    return cases;
}

QString DockWidget::title() const
{
    return QString::fromUtf8(row(*this).title);
}

QString DockWidget::shortTitle() const
{
    const KindRow& r = row(*this);
    // The calendar kind gives "Calendar" in place of "Next Event"; the clock has no short form, so
    // its title "Clock" is used.
    return QString::fromUtf8(r.shortTitle ? r.shortTitle : r.title);
}

QString DockWidget::symbol() const
{
    return QString::fromLatin1(row(*this).symbol);
}

QString DockWidget::detail() const
{
    // UTF-8 matters here: the no-break hyphen in the weather text takes three bytes, which Latin-1
    // would turn into three wrong characters.
    return QString::fromUtf8(row(*this).detail);
}

DockWidget::Category DockWidget::category() const
{
    return row(*this).category;
}

DockWidget::Palette DockWidget::palette() const
{
    // Bound by reference, since the row is part of the constant table and outlives the call.
    const KindRow& r = row(*this);
    return Palette {r.top.color(), r.bottom.color(), r.ink.color()};
}

QColor DockWidget::accent() const
{
    return row(*this).accent.color();
}

// The name is picked by the category's number, again without a range check, so Category::time at 1
// gives "Time & Calendar". The same text is what categoryFromRawValue() accepts, so a change of
// wording changes the lookup too.
QString DockWidget::rawValue(Category category)
{
    return QString::fromUtf8(kCategoryNames[static_cast<size_t>(category)]);
}

// Needs the full text: "Time & Calendar" is found, "Time" is not.
std::optional<DockWidget::Category> DockWidget::categoryFromRawValue(const QString& name)
{
    for (Category category : allCategories()) {
        if (rawValue(category) == name)
            return category;
    }
    return std::nullopt;
}

const QList<DockWidget::Category>& DockWidget::allCategories()
{
    // Written out by hand, unlike the list of kinds. A new category has to be added both here and
    // to kCategoryNames; left out here, it could not be found by name even though it had one.
    static const QList<Category> cases {
        Category::focus, Category::time, Category::everyday, Category::fun,
        Category::media, Category::building, Category::business, Category::system,
    };
    return cases;
}

// Goes through all the kinds on each call and keeps their catalogue order. Category::fun gives
// garden, photo, decide and daily; a category that no row uses would give an empty list.
QList<DockWidget> DockWidget::kinds(Category category)
{
    QList<DockWidget> result;
    for (DockWidget kind : allCases()) {
        if (kind.category() == category)
            result.append(kind);
    }
    return result;
}

// Hashes the stored name, not the number, so moving a kind within the table doesn't change its
// hash for a given seed. Equal kinds share a row and therefore a name, which keeps the hash in
// line with equality.
size_t qHash(DockWidget kind, size_t seed) noexcept
{
    return qHash(kind.rawValue(), seed);
}
