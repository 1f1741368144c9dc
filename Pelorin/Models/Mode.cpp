/*
 * Holds the built-in modes and the rules for matching web hosts to a mode's sites. makeTemplates()
 * builds the list once, passing each app list through LinuxAppIds::expanded(), and templates()
 * keeps it for the starter list, the lookup by id and the named accessors, which depend on its
 * order. siteHost() turns typed text or an address into a bare host name, the form in which site()
 * expects its entries. site() then compares a host with such entries, label by label from the
 * right. The hash covers the same fields as the equality operator.
 */
#include "Pelorin/Models/Mode.h"

#include "Pelorin/Models/LinuxAppIds.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace {

// Gives the braced {kind, size} pairs in makeTemplates() a definite target type, so each pair
// becomes a WidgetItem.
QList<WidgetItem> widgets(std::initializer_list<WidgetItem> items)
{
    return QList<WidgetItem>(items);
}

// The values are positional and follow the field order of Mode: id, name, symbol, tint, apps,
// sites, entry delay, widgets, daily budget. A field inserted in the middle of Mode shifts every
// value after it. The two plain numbers are seconds: social has a delay of 15 and a budget of 900,
// which is 15 minutes a day, while the other templates have 0 for both.
QList<Mode> makeTemplates()
{
    using W = DockWidget;
    using S = WidgetSize;
    // The order of this list is part of its meaning: starterTemplates() takes the first three, and
    // writing() to founder() use fixed positions. Add new templates at the end.
    return {
        Mode {
            QStringLiteral("writing"), QStringLiteral("Writing"), QStringLiteral("pencil"), Tint::amber,
            LinuxAppIds::expanded({
                QStringLiteral("com.google.Chrome"), QStringLiteral("notion.id"),
                QStringLiteral("com.apple.Notes"), QStringLiteral("md.obsidian"),
                QStringLiteral("com.apple.iWork.Pages"), QStringLiteral("com.microsoft.Word"),
                QStringLiteral("com.ulyssesapp.mac"), QStringLiteral("com.apple.TextEdit"),
                QStringLiteral("com.openai.chat"),
            }),
            {
                QStringLiteral("docs.google.com"), QStringLiteral("notion.so"),
                QStringLiteral("medium.com"), QStringLiteral("substack.com"),
                QStringLiteral("grammarly.com"),
                QStringLiteral("chatgpt.com"), QStringLiteral("claude.ai"),
            },
            0,
            widgets({{W::timer, S::medium}, {W::wordCount, S::small}, {W::note, S::medium}}),
            0,
        },
        Mode {
            QStringLiteral("building"), QStringLiteral("Building"), QStringLiteral("hammer"), Tint::blue,
            LinuxAppIds::expanded({
                QStringLiteral("com.apple.dt.Xcode"), QStringLiteral("com.todesktop.230313mzl4w4u92"),
                QStringLiteral("dev.zed.Zed"), QStringLiteral("com.microsoft.VSCode"),
                QStringLiteral("com.apple.Terminal"), QStringLiteral("com.mitchellh.ghostty"),
                QStringLiteral("com.googlecode.iterm2"), QStringLiteral("com.github.GitHubClient"),
                QStringLiteral("com.anthropic.claudefordesktop"), QStringLiteral("com.google.Chrome"),
            }),
            {
                QStringLiteral("github.com"), QStringLiteral("gitlab.com"),
                QStringLiteral("stackoverflow.com"),
                QStringLiteral("developer.mozilla.org"), QStringLiteral("docs.python.org"),
                QStringLiteral("devdocs.io"),
                QStringLiteral("vercel.com"),
                QStringLiteral("localhost"),
                QStringLiteral("chatgpt.com"), QStringLiteral("claude.ai"),
            },
            0,
            widgets({{W::github, S::medium}, {W::clipboard, S::small}, {W::nowPlaying, S::medium}}),
            0,
        },
        Mode {
            QStringLiteral("social"), QStringLiteral("Social"),
            QStringLiteral("bubble.left.and.bubble.right"), Tint::coral,
            LinuxAppIds::expanded({
                QStringLiteral("com.tinyspeck.slackmacgap"), QStringLiteral("com.hnc.Discord"),
                QStringLiteral("com.apple.MobileSMS"), QStringLiteral("net.whatsapp.WhatsApp"),
                QStringLiteral("ru.keepcoder.Telegram"), QStringLiteral("com.apple.mail"),
                QStringLiteral("com.apple.FaceTime"),
            }),
            {
                QStringLiteral("x.com"), QStringLiteral("threads.net"),
                QStringLiteral("bsky.app"), QStringLiteral("mastodon.social"),
                QStringLiteral("instagram.com"), QStringLiteral("youtube.com"),
                QStringLiteral("tiktok.com"), QStringLiteral("pinterest.com"),
                QStringLiteral("reddit.com"),
                QStringLiteral("linkedin.com"),
                QStringLiteral("discord.com"),
                QStringLiteral("web.whatsapp.com"), QStringLiteral("web.telegram.org"),
            },
            15,
            widgets({{W::nowPlaying, S::large}}),
            900,
        },
        Mode {
            QStringLiteral("meeting"), QStringLiteral("Meeting"), QStringLiteral("video"), Tint::teal,
            LinuxAppIds::expanded({
                QStringLiteral("us.zoom.xos"), QStringLiteral("com.microsoft.teams2"),
                QStringLiteral("com.apple.FaceTime"), QStringLiteral("com.apple.iCal"),
                QStringLiteral("com.apple.Notes"), QStringLiteral("com.loom.desktop"),
            }),
            {
                QStringLiteral("meet.google.com"), QStringLiteral("zoom.us"),
                QStringLiteral("teams.microsoft.com"),
                QStringLiteral("calendar.google.com"),
                QStringLiteral("loom.com"),
            },
            0,
            widgets({{W::calendar, S::large}, {W::onAir, S::small}, {W::note, S::medium}}),
            0,
        },
        Mode {
            QStringLiteral("design"), QStringLiteral("Design"), QStringLiteral("paintbrush"), Tint::pink,
            LinuxAppIds::expanded({
                QStringLiteral("com.figma.Desktop"), QStringLiteral("com.bohemiancoding.sketch3"),
                QStringLiteral("com.adobe.Photoshop"), QStringLiteral("com.adobe.illustrator"),
                QStringLiteral("com.pixelmatorteam.pixelmator.x"), QStringLiteral("com.apple.freeform"),
                QStringLiteral("com.apple.iWork.Keynote"), QStringLiteral("com.apple.Preview"),
            }),
            {
                QStringLiteral("figma.com"),
                QStringLiteral("dribbble.com"), QStringLiteral("behance.net"),
                QStringLiteral("awwwards.com"),
                QStringLiteral("fonts.google.com"),
            },
            0,
            widgets({{W::note, S::medium}, {W::nowPlaying, S::medium}}),
            0,
        },
        Mode {
            QStringLiteral("study"), QStringLiteral("Study"), QStringLiteral("graduationcap"), Tint::purple,
            LinuxAppIds::expanded({
                QStringLiteral("com.apple.iBooksX"), QStringLiteral("com.apple.Notes"),
                QStringLiteral("notion.id"), QStringLiteral("md.obsidian"),
                QStringLiteral("com.apple.Preview"), QStringLiteral("net.ankiweb.dtop"),
                QStringLiteral("com.apple.Dictionary"), QStringLiteral("com.apple.reminders"),
            }),
            {
                QStringLiteral("wikipedia.org"),
                QStringLiteral("coursera.org"), QStringLiteral("edx.org"),
                QStringLiteral("khanacademy.org"),
                QStringLiteral("scholar.google.com"),
                QStringLiteral("arxiv.org"),
            },
            0,
            widgets({{W::timer, S::medium}, {W::note, S::medium}}),
            0,
        },
        Mode {
            QStringLiteral("founder"), QStringLiteral("Founder"), QStringLiteral("briefcase"), Tint::green,
            LinuxAppIds::expanded({
                QStringLiteral("com.apple.mail"), QStringLiteral("com.superhuman.electron"),
                QStringLiteral("com.apple.iCal"), QStringLiteral("notion.id"),
                QStringLiteral("com.linear"), QStringLiteral("com.apple.iWork.Numbers"),
                QStringLiteral("com.microsoft.Excel"), QStringLiteral("com.apple.iWork.Keynote"),
            }),
            {
                QStringLiteral("mail.google.com"),
                QStringLiteral("dashboard.stripe.com"),
                QStringLiteral("linear.app"),
                QStringLiteral("calendar.google.com"),
                QStringLiteral("docs.google.com"),
            },
            0,
            widgets({{W::revenue, S::large}, {W::calendar, S::medium}, {W::note, S::small}}),
            0,
        },
    };
}

// Hashing the length first marks where one list stops and the next begins. Without it, apps {a, b}
// with sites {c} would feed the same sequence as apps {a} with sites {b, c}. Each step uses the
// previous result as its seed, so element order counts as well.
template <typename T>
size_t hashList(size_t seed, const QList<T>& list)
{
    seed = qHashMulti(seed, list.size());
    for (const T& element : list)
        seed = qHashMulti(seed, element);
    return seed;
}

} // namespace

namespace {

// A name with letters beyond ASCII in the form browsers send it in ("xn--…"), so that a site
// listed in either form matches a host given in either form.
QString asciiForm(const QString& name)
{
    const bool ascii =
        std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; });
    // Plain ASCII names come back untouched, upper case included, so site() does no case folding
    // for them. An empty name also takes this path.
    if (ascii)
        return name;
    const QString ace = QString::fromLatin1(QUrl::toAce(name));
    // toAce() gives an empty result for a name it cannot convert; the name is then compared as it
    // was given. A convertible one such as "bücher.de" becomes "xn--bcher-kva.de".
    return ace.isEmpty() ? name : ace.toLower();
}

} // namespace

bool Mode::site(const QString& givenHost, const QStringList& sites)
{
    // Converted once, outside the loop, because the host is the same for every listed site.
    const QString host = asciiForm(givenHost);
    for (const QString& listed : sites) {
        const QString site = asciiForm(listed);
        if (host == site)
            return true;
        // One or more labels deeper: "<labels>." followed by the site.
        const qsizetype dot = host.size() - site.size() - 1;
        // For host "docs.github.com" (15) and site "github.com" (10), dot is 4, the position of
        // the first dot, so it matches. "notgithub.com" (13) gives 2, which holds a "t", and
        // fails. A host shorter than the site gives a negative dot, which must be tested before
        // at() is called. A listed "docs.google.com" therefore does not cover "google.com".
        if (dot >= 0 && host.at(dot) == QLatin1Char('.') && host.endsWith(site))
            return true;
    }
    return false;
}

std::optional<QString> Mode::siteHost(const QString& text)
{
    QString host = text.trimmed().toLower();
    // Only text with a scheme goes through QUrl, which also drops a user name and port and encodes
    // international names as "xn--". Text without one, such as "github.com/user", is left to the
    // cut below.
    if (host.contains(QLatin1String("://"))) {
        const QUrl url(host, QUrl::StrictMode);
        if (url.isValid() && !url.host().isEmpty())
            host = url.host(QUrl::FullyEncoded);
    }
    // Cuts at the first delimiter: "localhost:3000" becomes "localhost", and "/path" becomes empty
    // and is rejected at the end.
    const qsizetype cut = host.indexOf(QRegularExpression(QStringLiteral("[/?#:]")));
    if (cut >= 0)
        host.truncate(cut);
    // Runs after the cut, because "example.com./a" shows its trailing dot only once the path is
    // gone. A dot left in place would make the comparison in site() fail.
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    // Trimming removed only the outer blanks, so this catches inner ones: "my notes" gives
    // nothing, and so does "example.com /a", whose cut leaves a blank at the end.
    if (host.isEmpty() || host.contains(QLatin1Char(' ')))
        return std::nullopt;
    return host;
}

// The symbol of every built-in template is in this list, so keep the two in step when either
// changes.
const QStringList& Mode::symbols()
{
    static const QStringList names{
        QStringLiteral("pencil"),
        QStringLiteral("hammer"),
        QStringLiteral("bubble.left.and.bubble.right"),
        QStringLiteral("book"),
        QStringLiteral("graduationcap"),
        QStringLiteral("paintbrush"),
        QStringLiteral("video"),
        QStringLiteral("phone"),
        QStringLiteral("briefcase"),
        QStringLiteral("chart.line.uptrend.xyaxis"),
        QStringLiteral("dollarsign.circle"),
        QStringLiteral("music.note"),
        QStringLiteral("camera"),
        QStringLiteral("gamecontroller"),
        QStringLiteral("globe"),
        QStringLiteral("envelope"),
        QStringLiteral("calendar"),
        QStringLiteral("lightbulb"),
        QStringLiteral("brain.head.profile"),
        QStringLiteral("terminal"),
        QStringLiteral("doc.text"),
        QStringLiteral("cart"),
        QStringLiteral("heart"),
        QStringLiteral("star"),
    };
    return names;
}

const QList<Mode>& Mode::templates()
{
    // Built once and never modified, which is what lets the named accessors return references into
    // it.
    static const QList<Mode> all = makeTemplates();
    return all;
}

const QList<Mode>& Mode::starterTemplates()
{
    // A separate list holding copies of writing, building and social; calling templates() here
    // makes sure the full list exists first.
    static const QList<Mode> starters = templates().mid(0, 3);
    return starters;
}

const QSet<QString>& Mode::sharedApps()
{
    // Kept as a set because only membership matters, so the order given by expanded() is lost.
    // Identifiers with no row in LinuxAppIds, such as com.apple.Safari, enter as themselves alone.
    static const QSet<QString> apps = [] {
        const QStringList ids = LinuxAppIds::expanded({
            QStringLiteral("com.apple.finder"), QStringLiteral("com.apple.systempreferences"),
            QStringLiteral("com.apple.ActivityMonitor"), QStringLiteral("com.apple.Safari"),
            QStringLiteral("com.google.Chrome"), QStringLiteral("company.thebrowser.Browser"),
            QStringLiteral("org.mozilla.firefox"), QStringLiteral("com.brave.Browser"),
            QStringLiteral("com.microsoft.edgemac"), QStringLiteral("com.vivaldi.Vivaldi"),
            QStringLiteral("org.chromium.Chromium"),
        });
        return QSet<QString>(ids.cbegin(), ids.cend());
    }();
    return apps;
}

std::optional<Mode> Mode::templateWithID(const QString& id)
{
    // Ids are compared exactly, so "Study" does not find "study". The result is a copy that the
    // caller may change without touching the built-in template.
    for (const Mode& mode : templates()) {
        if (mode.id == id)
            return mode;
    }
    return std::nullopt;
}

// These positions must match the order in makeTemplates(); inserting or moving a template there
// makes the accessors return the wrong mode without a compile error.
const Mode& Mode::writing() { return templates().at(0); }
const Mode& Mode::building() { return templates().at(1); }
const Mode& Mode::social() { return templates().at(2); }
const Mode& Mode::meeting() { return templates().at(3); }
const Mode& Mode::design() { return templates().at(4); }
const Mode& Mode::study() { return templates().at(5); }
const Mode& Mode::founder() { return templates().at(6); }

size_t qHash(const Mode& mode, size_t seed) noexcept
{
    // All nine fields compared by the defaulted equality take part, down to the budget. Equal
    // modes must hash equally, so never mix in anything that equality ignores; a field left out
    // would only cause more collisions.
    seed = qHashMulti(seed, mode.id, mode.name, mode.symbol, mode.tint.rawValue());
    seed = hashList(seed, mode.apps);
    seed = hashList(seed, mode.sites);
    seed = qHashMulti(seed, mode.entryDelay);
    seed = hashList(seed, mode.widgets);
    return qHashMulti(seed, mode.dailyBudget);
}
