/*
 * Serves two parts of the accounts page: the timer's lengths and the keys of outside services.
 * Both come from the widgets object found on the controller, and without it getters give zero or
 * nothing and setters do nothing. Saving or removing a key is a request: the service is marked as
 * busy, the request goes to the accounts object, and a later signal from it clears the mark or
 * records an error. The static methods hold the page's fixed rows, texts and rules and need no
 * controller.
 */
#include "Pelorin/UI/Settings/AccountsPageModel.h"

#include "Pelorin/Core/Widgets/PomodoroTimer.h"
#include "Pelorin/Core/Widgets/Widgets.h"

#include <QColor>
#include <QDesktopServices>

#include <algorithm>

namespace {

QColor rgb(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

// Equal parts of red, green and blue: 0.2 is a dark grey, 1.0 would be white.
QColor white(double level)
{
    return rgb(level, level, level);
}

// The green of "allowed" and "on" marks.
const QColor systemGreen = QColor(0x34, 0xc7, 0x59);

// The pointers refer to string literals, which last as long as the program, so a copy of this
// struct can be passed around freely.
struct ServiceLook {
    const char* title;
    const char* symbol;
    QColor tint;
    const char* fieldLabel;
};

ServiceLook look(WidgetAccounts::Service service)
{
    using Service = WidgetAccounts::Service;
    // There is no default case, so a compiler can warn when a new service has no look yet.
    switch (service) {
    case Service::github:
        return {"GitHub", "arrow.triangle.pull", white(0.2), "Personal access token"};
    case Service::stripe:
        return {"Stripe", "creditcard.fill", rgb(0.39, 0.36, 1.0), "Restricted key (read Balance)"};
    case Service::lemonSqueezy:
        return {"Lemon Squeezy", "cart.fill", rgb(0.98, 0.72, 0.1), "API key"};
    case Service::paddle:
        return {"Paddle", "dollarsign.circle.fill", rgb(0.2, 0.45, 0.95),
                "API key (read Transactions)"};
    case Service::dodo:
        return {"Dodo Payments", "bag.fill", rgb(0.1, 0.7, 0.65), "API key (live or test mode)"};
    case Service::vercel:
        return {"Vercel", "triangle.fill", white(0.1), "Access token"};
    case Service::linear:
        return {"Linear", "list.bullet.circle.fill", rgb(0.37, 0.41, 0.82), "Personal API key"};
    case Service::sentry:
        return {"Sentry", "ant.fill", rgb(0.4, 0.18, 0.5), "User auth token (read org and issues)"};
    }
    // Reached only for a value outside the cases above.
    return {"", "", QColor(), ""};
}

QStringList names(const QSet<WidgetAccounts::Service>& services)
{
    QStringList result;
    // A QSet has no fixed order. Walking the full list of services instead gives the names in the
    // same order each time, so rows don't jump about in the view.
    for (WidgetAccounts::Service service : WidgetAccounts::allCases()) {
        if (services.contains(service))
            result.append(WidgetAccounts::rawValue(service));
    }
    return result;
}

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

AccountsPageModel::AccountsPageModel(QObject* parent) : QObject(parent) {}

void AccountsPageModel::setController(QObject* controller)
{
    // Assigning the same controller again must not clear the busy marks and errors below.
    if (controller == m_controller)
        return;
    // The old objects may live on after the switch, and their signals would otherwise still reach
    // this page.
    if (m_timer)
        m_timer->disconnect(this);
    if (m_accounts)
        m_accounts->disconnect(this);
    m_controller = controller;
    // The lookup gives null for a missing property or one of another type, and the timer and
    // accounts then become null together.
    auto* widgets = controller
        ? qobject_cast<Widgets*>(controller->property("widgets").value<QObject*>())
        : nullptr;
    m_timer = widgets ? &widgets->timer() : nullptr;
    m_accounts = widgets ? &widgets->accounts() : nullptr;
    // These marks belong to requests made to the former accounts object. Its answers are no longer
    // heard, so a mark left here could stay for good.
    m_saving.clear();
    m_removing.clear();
    m_errors.clear();
    if (m_timer) {
        connect(m_timer, &PomodoroTimer::workMinutesChanged, this,
                &AccountsPageModel::timerChanged);
        connect(m_timer, &PomodoroTimer::shortBreakMinutesChanged, this,
                &AccountsPageModel::timerChanged);
        connect(m_timer, &PomodoroTimer::longBreakMinutesChanged, this,
                &AccountsPageModel::timerChanged);
    }
    if (m_accounts) {
        // This signal goes through a method of its own because it may also settle pending
        // requests; the key state and keyring signals below only need the view to read again.
        connect(m_accounts, &WidgetAccounts::connectedChanged, this,
                &AccountsPageModel::connectedDidChange);
        // The signal names just the service, so the text to show is chosen here by which of the
        // two signals came.
        connect(m_accounts, &WidgetAccounts::saveFailed, this,
                [this](Service service) { failed(service, saveFailedText()); });
        connect(m_accounts, &WidgetAccounts::removeFailed, this,
                [this](Service service) { failed(service, removeFailedText()); });
        connect(m_accounts, &WidgetAccounts::keyStateChanged, this,
                &AccountsPageModel::accountsChanged);
        connect(m_accounts, &WidgetAccounts::keyringChanged, this,
                &AccountsPageModel::accountsChanged);
    }
    // Sent after all connections are made and the old marks cleared, so a view reading at once
    // sees only the new controller's state.
    Q_EMIT controllerChanged();
    Q_EMIT timerChanged();
    Q_EMIT accountsChanged();
}

QVariantList AccountsPageModel::timerRows()
{
    // The key is spelled like the getter of the minutes the row edits, and from, to and step are
    // in minutes as well.
    auto row = [](const QString& title, const char* symbol, const QColor& tint, const char* key,
                  int from, int to, int step, bool divider) {
        return QVariantMap{{QStringLiteral("title"), title},
                           {QStringLiteral("symbol"), QString::fromLatin1(symbol)},
                           {QStringLiteral("tint"), tint},
                           {QStringLiteral("key"), QString::fromLatin1(key)},
                           {QStringLiteral("from"), from},
                           {QStringLiteral("to"), to},
                           {QStringLiteral("step"), step},
                           {QStringLiteral("divider"), divider}};
    };
    // Built at the first call and kept, so the titles stay in the language in use at that moment.
    static const QVariantList rows{
        row(tr("Work"), "brain.head.profile", rgb(1.0, 0.38, 0.36), "workMinutes", 5, 120, 5, true),
        row(tr("Break"), "cup.and.saucer.fill", systemGreen, "shortBreakMinutes", 1, 30, 1, true),
        row(tr("Long break"), "sofa.fill", rgb(0.16, 0.71, 0.75), "longBreakMinutes", 5, 60, 5,
            false),
    };
    return rows;
}

QVariantList AccountsPageModel::serviceRows()
{
    QVariantList rows;
    const QList<Service>& services = WidgetAccounts::allCases();
    // Counted by index so that the last row can go without a divider: of three services, rows 0
    // and 1 get one and row 2 doesn't.
    for (qsizetype index = 0; index < services.size(); ++index) {
        const Service service = services.at(index);
        const ServiceLook l = look(service);
        // This raw value is what save, remove and openKeyPage expect back as their service.
        rows.append(QVariantMap{{QStringLiteral("service"), WidgetAccounts::rawValue(service)},
                                {QStringLiteral("title"), QString::fromUtf8(l.title)},
                                {QStringLiteral("symbol"), QString::fromLatin1(l.symbol)},
                                {QStringLiteral("tint"), l.tint},
                                {QStringLiteral("fieldLabel"), QString::fromUtf8(l.fieldLabel)},
                                {QStringLiteral("placeholder"), placeholder(service)},
                                {QStringLiteral("divider"), index < services.size() - 1}});
    }
    return rows;
}

QString AccountsPageModel::placeholder(Service service)
{
    // Where a key starts in a recognisable way the hint shows that start; for the others it is a
    // translated word.
    switch (service) {
    case Service::github:
        return QStringLiteral("ghp_… or github_pat_…");
    case Service::stripe:
        return QStringLiteral("rk_live_…");
    case Service::lemonSqueezy:
        // A JSON Web Token's header starts with {"t, which encodes as eyJ0.
        return QStringLiteral("eyJ0…");
    case Service::paddle:
        return QStringLiteral("pdl_live_…");
    case Service::dodo:
        return tr("API key");
    case Service::vercel:
        return tr("Token");
    case Service::linear:
        return QStringLiteral("lin_api_…");
    case Service::sentry:
        return QStringLiteral("sntryu_…");
    }
    return {};
}

int AccountsPageModel::stepped(int value, int step, int from, int to, bool up)
{
    // Worked out in 64 bits, so neither adding to a value near the int limit nor negating the step
    // can overflow.
    const qint64 next = qint64(value) + (up ? step : -qint64(step));
    // With limits 5 and 120 and a step of 5, going up from 118 gives 123, held to 120, and going
    // down from 7 gives 2, held to 5. The upper limit is never taken below the lower one, since
    // std::clamp is undefined for crossed limits; from wins then.
    return int(std::clamp<qint64>(next, from, std::max(from, to)));
}

bool AccountsPageModel::canSave(const QString& key)
{
    // An empty key has no character to test and gives false, as does one made of spaces and tabs
    // alone.
    return std::any_of(key.cbegin(), key.cend(), [](QChar c) { return !isSpaceOrTab(c); });
}

QString AccountsPageModel::saveFailedText()
{
    return tr("The key was not saved: the keyring did not take it. Check that your keyring is "
              "running and unlocked, then try again.");
}

QString AccountsPageModel::removeFailedText()
{
    return tr("The key is still stored: the keyring did not remove it. Check that your keyring "
              "is running and unlocked, then try again.");
}

QString AccountsPageModel::keyringUnreadableText()
{
    return tr("Pelorin can't read your keyring: it is locked, or no Secret Service answers. "
              "Unlock it (your desktop's passwords app can), then choose Try Again.");
}

QVariantMap AccountsPageModel::keyStateLabel(WidgetAccounts::KeyState state)
{
    const auto label = [](const QString& text, const char* symbol, const char* tone) {
        return QVariantMap{{QStringLiteral("text"), text},
                           {QStringLiteral("symbol"), QString::fromLatin1(symbol)},
                           {QStringLiteral("tone"), QString::fromLatin1(tone)}};
    };
    // A saved key is one that has been neither accepted nor refused so far. The none state shares
    // its label only to complete the switch: keyStates leaves such services out before asking for
    // a label.
    switch (state) {
    case WidgetAccounts::KeyState::working:
        return label(tr("Connected"), "checkmark.circle.fill", "green");
    case WidgetAccounts::KeyState::refused:
        return label(tr("Key refused"), "exclamationmark.square.fill", "red");
    case WidgetAccounts::KeyState::saved:
    case WidgetAccounts::KeyState::none:
        break;
    }
    return label(tr("Saved, not checked yet"), "clock", "secondary");
}

QVariantMap AccountsPageModel::keyStates() const
{
    QVariantMap states;
    if (!m_accounts)
        return states;
    // A service without a key has no entry in the map, so a missing entry means that there is no
    // state to show.
    for (const Service service : WidgetAccounts::allCases()) {
        const WidgetAccounts::KeyState state = m_accounts->keyState(service);
        if (state != WidgetAccounts::KeyState::none)
            states.insert(WidgetAccounts::rawValue(service), keyStateLabel(state));
    }
    return states;
}

QString AccountsPageModel::keyringText() const
{
    // Empty both when the keyring can be read and when there are no accounts, so the text itself
    // tells whether to show the warning.
    return m_accounts && m_accounts->keyringUnreadable() ? keyringUnreadableText() : QString();
}

void AccountsPageModel::retryKeyring()
{
    if (m_accounts)
        m_accounts->retryKeyring();
}

int AccountsPageModel::workMinutes() const
{
    // Zero stands for no timer; it lies below the lower limit of the matching row.
    return m_timer ? m_timer->workMinutes() : 0;
}

void AccountsPageModel::setWorkMinutes(int minutes)
{
    // Nothing is emitted here. The timer's own change signal comes back as timerChanged, so a
    // value the timer doesn't take isn't announced as taken.
    if (m_timer)
        m_timer->setWorkMinutes(minutes);
}

int AccountsPageModel::shortBreakMinutes() const
{
    return m_timer ? m_timer->shortBreakMinutes() : 0;
}

void AccountsPageModel::setShortBreakMinutes(int minutes)
{
    if (m_timer)
        m_timer->setShortBreakMinutes(minutes);
}

int AccountsPageModel::longBreakMinutes() const
{
    return m_timer ? m_timer->longBreakMinutes() : 0;
}

void AccountsPageModel::setLongBreakMinutes(int minutes)
{
    if (m_timer)
        m_timer->setLongBreakMinutes(minutes);
}

QStringList AccountsPageModel::connected() const
{
    // Given as raw values in the fixed service order, the same form the rows use.
    return m_accounts ? names(m_accounts->connected()) : QStringList();
}

QStringList AccountsPageModel::busy() const
{
    // The union of both sets, so a service waiting for a save and a removal is listed once.
    return names(m_saving | m_removing);
}

void AccountsPageModel::save(const QString& service, const QString& key)
{
    const std::optional<Service> which = WidgetAccounts::fromRawValue(service);
    // The trimmed copy serves this test only; the key is passed on as it was given. An unknown
    // service name is ignored without an error.
    if (!m_accounts || !which || key.trimmed().isEmpty())
        return;
    // A new attempt drops the message of the last one, so an old failure isn't shown beside a
    // request still under way.
    m_errors.remove(service);
    // Marked before the request is made. If the accounts object answered during the call, a mark
    // set afterwards would come too late to be cleared by that answer.
    m_saving.insert(*which);
    Q_EMIT accountsChanged();
    m_accounts->save(key, *which);
}

void AccountsPageModel::remove(const QString& service)
{
    const std::optional<Service> which = WidgetAccounts::fromRawValue(service);
    if (!m_accounts || !which)
        return;
    m_errors.remove(service);
    // Marked ahead of the request for the same reason as in save. The service stays listed as
    // connected until the accounts object reports it gone.
    m_removing.insert(*which);
    Q_EMIT accountsChanged();
    m_accounts->remove(*which);
}

void AccountsPageModel::openKeyPage(const QString& service)
{
    // A name that is no known service opens nothing.
    if (const std::optional<Service> which = WidgetAccounts::fromRawValue(service))
        QDesktopServices::openUrl(WidgetAccounts::keyURL(*which));
}

void AccountsPageModel::connectedDidChange()
{
    // The keyring answers in order, so a service that now shows the asked-for state is done.
    const QSet<Service> now = m_accounts ? m_accounts->connected() : QSet<Service>();
    // With github being saved, stripe being removed and only github now connected, both marks go.
    // Had stripe still been connected, its mark would have stayed until a later change or a
    // failure.
    m_saving.removeIf([&now](Service service) { return now.contains(service); });
    m_removing.removeIf([&now](Service service) { return !now.contains(service); });
    // Sent even when no mark was cleared, because the connected list itself has changed.
    Q_EMIT accountsChanged();
}

void AccountsPageModel::failed(Service service, const QString& text)
{
    // Both marks go, whichever request failed, so the service is no longer busy and can be tried
    // again.
    m_saving.remove(service);
    m_removing.remove(service);
    // Replaces an earlier message for the same service. It stays until the next save or removal of
    // that service, or until another controller is set.
    m_errors.insert(WidgetAccounts::rawValue(service), text);
    Q_EMIT accountsChanged();
}
