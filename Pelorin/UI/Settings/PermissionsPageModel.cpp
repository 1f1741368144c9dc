/*
 * Gathers what the controller's parts report into a plain set of facts and derives the permission
 * rows from those facts alone. The rows aren't cached: the list QML reads and a button press both
 * compute them afresh, and a change signal from a part only tells QML to read again. A press comes
 * back as a row index, is looked up in the fresh rows and goes to the controller or to the feed
 * concerned. The browser title and connection state are read from the bridge separately.
 */
#include "Pelorin/UI/Settings/PermissionsPageModel.h"

#include "Pelorin/Core/BrowserBridge.h"
#include "Pelorin/Core/HeldMessages.h"
#include "Pelorin/Core/Widgets/RemindersFeed.h"
#include "Pelorin/Core/Widgets/Widgets.h"
#include "Pelorin/Core/WindowPreviews.h"
#include "Pelorin/Core/WindowTitles.h"
#include "Pelorin/Core/Workspace.h"

#include <QVariantMap>

namespace {

// Looks a part up by property name. A null controller, an unknown property or an object of another
// type all give null, so callers need only check the pointer.
template <typename T>
T* part(QObject* controller, const char* name)
{
    return controller ? qobject_cast<T*>(controller->property(name).value<QObject*>()) : nullptr;
}

QColor rgb(float red, float green, float blue)
{
    return QColor::fromRgbF(red, green, blue);
}

// Sets only a row's fixed look. The rest keeps the struct's defaults: not allowed, no button, no
// refusal text, Action::none and a divider.
PermissionsPageModel::Row makeRow(const QString& title, const char* symbol, const QColor& tint)
{
    PermissionsPageModel::Row row;
    row.title = title;
    row.symbol = QString::fromLatin1(symbol);
    row.tint = tint;
    return row;
}

} // namespace

PermissionsPageModel::PermissionsPageModel(QObject* parent) : QObject(parent) {}

void PermissionsPageModel::setController(QObject* controller)
{
    if (controller == m_controller)
        return;
    // Must run before the pointers below are replaced, or the old parts would keep signalling this
    // page. The casts give the list a single element type, and a part already destroyed reads as
    // null and is skipped. The workspace is left out because nothing here connects to it.
    for (QObject* source :
         {static_cast<QObject*>(m_windowTitles.data()),
          static_cast<QObject*>(m_windowPreviews.data()),
          static_cast<QObject*>(m_heldMessages.data()), static_cast<QObject*>(m_calendar.data()),
          static_cast<QObject*>(m_reminders.data()), static_cast<QObject*>(m_bridge.data())}) {
        if (source)
            source->disconnect(this);
    }
    m_controller = controller;
    m_windowTitles = part<WindowTitles>(controller, "windowTitles");
    m_windowPreviews = part<WindowPreviews>(controller, "windowPreviews");
    m_heldMessages = part<HeldMessages>(controller, "heldMessages");
    // Both feeds are reached through the widgets part, so without it they are null and their rows
    // read as not asked yet.
    Widgets* widgets = part<Widgets>(controller, "widgets");
    m_calendar = widgets ? &widgets->calendar() : nullptr;
    m_reminders = widgets ? &widgets->reminders() : nullptr;
    m_bridge = part<BrowserBridge>(controller, "bridge");
    m_workspace = part<Workspace>(controller, "workspace");

    if (m_windowTitles)
        connect(m_windowTitles, &WindowTitles::isTrustedChanged, this,
                &PermissionsPageModel::changed);
    if (m_windowPreviews)
        connect(m_windowPreviews, &WindowPreviews::isAllowedChanged, this,
                &PermissionsPageModel::changed);
    if (m_heldMessages)
        connect(m_heldMessages, &HeldMessages::canReadChanged, this,
                &PermissionsPageModel::changed);
    if (m_calendar)
        connect(m_calendar, &CalendarFeed::accessChanged, this, &PermissionsPageModel::changed);
    if (m_reminders)
        connect(m_reminders, &RemindersFeed::accessChanged, this, &PermissionsPageModel::changed);
    if (m_bridge)
        connect(m_bridge, &BrowserBridge::browsersChanged, this, &PermissionsPageModel::changed);
    // Sent only once all the pointers and links are in place, because QML may read the rows from
    // within these signals.
    Q_EMIT controllerChanged();
    Q_EMIT changed();
}

// Builds the same five rows in the same order whatever the facts say, so index 0 is window titles
// and index 3 is calendars in each state. act depends on this, since it rebuilds the list and
// picks a row by the index QML sends.
QList<PermissionsPageModel::Row> PermissionsPageModel::rows(const Facts& facts)
{
    const QString allow = tr("Allow…");
    const QString notAllowed = tr("Not Allowed");
    QList<Row> rows;

    Row titles = makeRow(tr("Window Titles"), "accessibility", rgb(0.24f, 0.52f, 0.98f));
    titles.allowed = facts.readsWindowTitles;
    // The grant is tested first: windowTitlesCanChange matters only once reading is allowed. With
    // both flags false the row still offers the button; with reading allowed and no change
    // possible it explains why there is nothing to do.
    if (!facts.readsWindowTitles) {
        titles.status = tr("Lets Pelorin tell what's open inside an app. Allow Pelorin in your "
                           "desktop's privacy settings.");
        titles.button = allow;
        titles.action = Action::showWindowTitlesSetup;
    } else if (!facts.windowTitlesCanChange) {
        titles.status = tr("X11 lets every app read window titles, so there is nothing to grant.");
    } else {
        titles.status = tr("You can take this back in your desktop's privacy settings.");
    }
    rows.append(titles);

    Row pictures =
        makeRow(tr("Window Pictures"), "rectangle.dashed.badge.record", rgb(1.0f, 0.42f, 0.36f));
    pictures.allowed = facts.capturesWindows;
    // Same three outcomes as the titles row, but the step goes through the controller's preview
    // setting.
    if (!facts.capturesWindows) {
        pictures.status = tr("Lets the dock show previews of an app's windows. Your desktop asks, "
                             "or shows where to allow it.");
        pictures.button = allow;
        pictures.action = Action::allowWindowPictures;
    } else if (!facts.captureCanChange) {
        pictures.status = tr("X11 lets every app capture windows, so there is nothing to grant.");
    } else {
        pictures.status = tr("You can take this back in your desktop's privacy settings.");
    }
    rows.append(pictures);

    // The session bus has no settings page: its policy decides, and the next read notices.
    Row notifications = makeRow(tr("Notifications"), "bell.badge", rgb(0.55f, 0.36f, 0.96f));
    notifications.allowed = facts.watchesNotifications;
    // Neither branch sets a button or an action, so pressing this row does nothing; when refused
    // it shows the refusal text instead.
    if (facts.watchesNotifications) {
        notifications.status = tr("The session bus lets Pelorin hold notifications of apps "
                                  "outside the current mode.");
    } else {
        notifications.status = tr("The session bus doesn't let Pelorin watch notifications. Its "
                                  "policy must allow monitoring; this turns on by itself once it "
                                  "does.");
        notifications.refused = notAllowed;
    }
    rows.append(notifications);

    // Calendars and task lists live in one calendar service: their rows read alike.
    const auto serviceRow = [&](Row row, CalendarFeed::Access access, const QString& granted,
                                const QString& ask, const QString& denied, Action request) {
        // The row is a copy that arrives with allowed false and no action, so each case sets only
        // what differs from that.
        switch (access) {
        case CalendarFeed::Access::granted:
            row.allowed = true;
            row.status = granted;
            break;
        case CalendarFeed::Access::notAsked:
            row.status = ask;
            row.button = allow;
            row.action = request;
            break;
        case CalendarFeed::Access::denied:
            // Never the request again: only what the user can do about it.
            row.status = denied;
            row.refused = notAllowed;
            break;
        }
        // The list is captured by reference, so each call adds its own row and the order of the
        // calls is the order on the page.
        rows.append(row);
    };
    serviceRow(makeRow(tr("Calendars"), "calendar", rgb(1.0f, 0.33f, 0.33f)), facts.calendar,
               tr("Read from your desktop's calendar service."),
               tr("Lets calendar widgets show your next events from your desktop's calendar service."),
               tr("No calendar service is running. Install evolution-data-server, the calendar store "
                  "of GNOME Calendar and Evolution."),
               Action::requestCalendarAccess);
    Row reminders = makeRow(tr("Reminders"), "checklist", rgb(0.1f, 0.5f, 1.0f));
    // The last row has no line below it. A row added after this one would need this setting moved
    // to it.
    reminders.divider = false;
    serviceRow(reminders, facts.reminders, tr("Read from and written to your desktop's task lists."),
               tr("Lets reminders widgets show and tick off today's tasks from your desktop's task "
                  "lists."),
               tr("No calendar service is running. Install evolution-data-server, where GNOME and "
                  "Evolution keep task lists."),
               Action::requestRemindersAccess);
    return rows;
}

// A missing name and an empty one are treated alike, and equal names aren't merged: "Web" and
// nullopt give "Web, Browser", while two nameless connections give "Browser, Browser".
QString PermissionsPageModel::browserTitle(const QList<std::optional<QString>>& names)
{
    if (names.isEmpty())
        return tr("Browser extension");
    QStringList shown;
    for (const std::optional<QString>& name : names)
        shown.append(name && !name->isEmpty() ? *name : tr("Browser"));
    return shown.join(QStringLiteral(", "));
}

// Asks each part at the moment of the call. A missing part leaves the struct's defaults, which
// count as not granted.
PermissionsPageModel::Facts PermissionsPageModel::facts() const
{
    Facts facts;
    if (m_windowTitles) {
        facts.readsWindowTitles = m_windowTitles->isTrusted();
        facts.windowTitlesCanChange = m_windowTitles->canTrustChange();
    }
    if (m_windowPreviews) {
        facts.capturesWindows = m_windowPreviews->isAllowed();
        facts.captureCanChange = m_windowPreviews->canAccessChange();
    }
    facts.watchesNotifications = m_heldMessages && m_heldMessages->canRead();
    if (m_calendar)
        facts.calendar = m_calendar->access();
    if (m_reminders)
        facts.reminders = m_reminders->access();
    return facts;
}

// Turns each row into a map that QML reads by key. The action is left out: QML sends back only the
// row's index, and act finds the step itself.
QVariantList PermissionsPageModel::rowList() const
{
    QVariantList list;
    for (const Row& row : rows(facts())) {
        list.append(QVariantMap{
            {QStringLiteral("title"), row.title},
            {QStringLiteral("symbol"), row.symbol},
            {QStringLiteral("tint"), row.tint},
            {QStringLiteral("allowed"), row.allowed},
            {QStringLiteral("status"), row.status},
            {QStringLiteral("button"), row.button},
            {QStringLiteral("refused"), row.refused},
            {QStringLiteral("divider"), row.divider},
        });
    }
    return list;
}

QString PermissionsPageModel::browserTitle() const
{
    QList<std::optional<QString>> names;
    // Each connection adds exactly one entry, so one without a known app still shows in the title.
    // The app is checked before its bundleID because the second test dereferences it. Without a
    // workspace the bundleID itself serves as the name.
    if (m_bridge) {
        for (const BrowserBridge::Browser& browser : m_bridge->browsers()) {
            if (!browser.app || browser.app->bundleID.isEmpty())
                names.append(std::nullopt);
            else if (m_workspace)
                names.append(m_workspace->name(browser.app->bundleID));
            else
                names.append(browser.app->bundleID);
        }
    }
    return browserTitle(names);
}

// Counts connections, not names, so a nameless browser is still connected.
bool PermissionsPageModel::browserConnected() const
{
    return m_bridge && !m_bridge->browsers().isEmpty();
}

// Works from the state at the time of the press, not the one last drawn: if access was granted in
// between, the row's action is now none and nothing happens. A negative index, one past the end or
// a missing controller also does nothing.
void PermissionsPageModel::act(int index)
{
    const QList<Row> current = rows(facts());
    if (index < 0 || index >= current.size() || !m_controller)
        return;
    switch (current.at(index).action) {
    case Action::none:
        break;
    case Action::showWindowTitlesSetup:
        // Called by name because the controller is known only as a QObject. The name and arguments
        // must match an invokable method there; a mismatch shows up only at run time, and the
        // result isn't checked here.
        QMetaObject::invokeMethod(m_controller, "showWindowTitlesSetup");
        break;
    case Action::allowWindowPictures:
        // Asking for the pictures turns the dock's previews on too, as the alert says.
        QMetaObject::invokeMethod(m_controller, "setWindowPreviews", Q_ARG(bool, true));
        break;
    case Action::requestCalendarAccess:
        // This request goes straight to the feed. When access changes, accessChanged makes QML
        // read the rows again; the reminders case works the same way.
        if (m_calendar)
            m_calendar->requestAccess();
        break;
    case Action::requestRemindersAccess:
        if (m_reminders)
            m_reminders->requestAccess();
        break;
    }
}

void PermissionsPageModel::setUpExtension()
{
    if (m_controller)
        QMetaObject::invokeMethod(m_controller, "showExtensionSetup");
}
