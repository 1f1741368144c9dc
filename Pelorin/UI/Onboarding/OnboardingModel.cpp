/*
 * Drives the first-run flow as a small state machine: the current step is held by name, and its
 * neighbours are looked up in a list computed anew for each move. The picks, in the order they
 * were made, feed the template cards, the summary and the modes finally written. Nothing the user
 * chooses here reaches the engine, the login item or the defaults before finish. Entering the
 * browser step, or a change of browser during it, also installs the extension's manifest.
 */
#include "Pelorin/UI/Onboarding/OnboardingModel.h"

#include "Pelorin/Core/BrowserBridge.h"
#include "Pelorin/Core/ExtensionSetup.h"
#include "Pelorin/Core/LoginItem.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/Workspace.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/UI/Kit/AppIconProvider.h"

namespace {

// These are the values of the step property. showsBack in the header compares with "welcome"
// spelled out, so a change of that string has to be made there too.
const QString welcomeStep = QStringLiteral("welcome");
const QString modesStep = QStringLiteral("modes");
const QString browserStep = QStringLiteral("browser");
const QString doneStep = QStringLiteral("done");

} // namespace

OnboardingModel::OnboardingModel(ModeEngine& engine, Workspace& workspace, LoginItem& loginItem,
                                 BrowserBridge& bridge, ExtensionSetup& setup, Defaults& defaults,
                                 const Preferences& preferences, QObject* parent)
    : QObject(parent),
      m_engine(engine),
      m_workspace(workspace),
      m_loginItem(loginItem),
      m_defaults(defaults),
      m_bridge(bridge),
      m_setup(setup),
      m_preferences(preferences),
      m_step(welcomeStep)
{
    for (const Mode& mode : Mode::starterTemplates())
        m_picked.append(mode.id);
    // Until the desktop entries are read, no template app counts as installed: show the apps
    // and their icons once they are.
    connect(&m_workspace, &Workspace::installedAppsChanged, this,
            &OnboardingModel::templatesChanged);
    // The browser to set up follows the installed browsers and the desktop's default one.
    const auto browserMayHaveChanged = [this] {
        Q_EMIT browserChanged();
        // The step names another browser now: that one gets the manifest too.
        if (m_step == browserStep)
            m_setup.installManifest();
    };
    connect(&m_workspace, &Workspace::installedAppsChanged, this, browserMayHaveChanged);
    connect(&m_setup, &ExtensionSetup::browserChanged, this, browserMayHaveChanged);
    connect(&m_bridge, &BrowserBridge::browsersChanged, this, [this] {
        Q_EMIT connectedChanged();
        if (m_step == browserStep)
            Q_EMIT stepChanged(); // the forward button's title
    });
    // Comes after the connections, so a browserChanged raised by this call is already heard.
    m_setup.askDefaultBrowser();
}

// The list can grow or shrink between two calls as browsers come and go, which is why the current
// step is kept as a name and not as a position.
QStringList OnboardingModel::steps() const
{
    if (m_setup.extensionBrowser())
        return {welcomeStep, modesStep, browserStep, doneStep};
    return {welcomeStep, modesStep, doneStep};
}

QString OnboardingModel::forwardTitle() const
{
    const QString current = step();
    if (current == welcomeStep)
        return tr("Get Started");
    if (current == doneStep)
        return tr("Start Using Pelorin");
    // The title depends on the connections as well as the step, so the constructor announces
    // stepChanged when the connected browsers change.
    if (current == browserStep && m_bridge.browsers().isEmpty())
        return tr("Skip");
    return tr("Continue");
}

bool OnboardingModel::forwardEnabled() const
{
    // Only the modes step can hold the user back, and only while nothing is picked.
    return step() != modesStep || !m_picked.isEmpty();
}

QString OnboardingModel::badge(int position) const
{
    // The position counts from 0 in picked order. A position without a shortcut gives an empty
    // string.
    return m_preferences.modeShortcut(position).value_or(QString());
}

QVariantList OnboardingModel::templates() const
{
    QVariantList list;
    for (const Mode& blueprint : Mode::templates()) {
        // Uninstalled apps are dropped first, so both the icons and the "more" count below speak
        // of installed apps only.
        const Mode mode = m_workspace.keepingInstalledApps(blueprint);
        QStringList icons;
        // With 7 installed apps the first 5 are tried for icons and "more" says "+2". An app
        // without an icon is skipped and not replaced, so fewer than five icons may show.
        for (const QString& bundleID : mode.apps.mid(0, 5)) {
            if (m_workspace.icon(bundleID))
                icons.append(AppIconProvider::url(bundleID));
        }
        // indexOf gives -1 for a template that isn't picked, which makes picked false and leaves
        // the badge empty.
        const int position = int(m_picked.indexOf(mode.id));
        list.append(QVariantMap{
            {QStringLiteral("id"), mode.id},
            {QStringLiteral("name"), mode.name},
            {QStringLiteral("symbol"), mode.symbol},
            {QStringLiteral("color"), mode.tint.color()},
            {QStringLiteral("picked"), position >= 0},
            {QStringLiteral("badge"), position >= 0 ? badge(position) : QString()},
            {QStringLiteral("icons"), icons},
            {QStringLiteral("more"), mode.apps.size() > 5
                                         ? QStringLiteral("+%1").arg(mode.apps.size() - 5)
                                         : QString()},
        });
    }
    return list;
}

QVariantList OnboardingModel::summary() const
{
    QVariantList list;
    // Positions in this list match those in m_picked as long as each picked id names a template,
    // so a mode has the same badge here and on its card.
    const QList<Mode> modes = pickedModes();
    for (int i = 0; i < modes.size(); ++i) {
        const Mode& mode = modes.at(i);
        list.append(QVariantMap{
            {QStringLiteral("id"), mode.id},
            {QStringLiteral("name"), mode.name},
            {QStringLiteral("symbol"), mode.symbol},
            {QStringLiteral("color"), mode.tint.color()},
            {QStringLiteral("badge"), badge(i)},
        });
    }
    return list;
}

void OnboardingModel::setOpenAtLogin(bool on)
{
    // Stopping on an equal value keeps a two-way binding from announcing itself in circles. The
    // choice is only remembered here; finish applies it.
    if (on == m_openAtLogin)
        return;
    m_openAtLogin = on;
    Q_EMIT openAtLoginChanged();
}

QList<Mode> OnboardingModel::pickedModes() const
{
    QList<Mode> modes;
    for (const QString& id : m_picked) {
        if (const auto blueprint = Mode::templateWithID(id))
            modes.append(m_workspace.keepingInstalledApps(*blueprint));
    }
    return modes;
}

void OnboardingModel::toggle(const QString& templateID)
{
    if (!Mode::templateWithID(templateID))
        return;
    // Read before the picks change, so the signal below is sent only when the first pick is made
    // or the last one removed.
    const bool wasEnabled = forwardEnabled();
    // removeOne is false when the id wasn't there, and then it is added last. From A, B, C,
    // toggling A gives B, C, and toggling it again gives B, C, A. The other badges move too, so
    // the whole template list is announced.
    if (!m_picked.removeOne(templateID))
        m_picked.append(templateID);
    Q_EMIT pickedChanged();
    Q_EMIT templatesChanged();
    if (forwardEnabled() != wasEnabled)
        Q_EMIT forwardEnabledChanged();
}

void OnboardingModel::go(int offset)
{
    QStringList order = steps();
    qsizetype place = order.indexOf(m_step);
    // The browser step after its browser was removed: the footer still leads on from it to
    // the closing step and back to the modes, so the picks can't be stranded there.
    if (place < 0) {
        // With the steps welcome, modes, done, this gives welcome, modes, browser, done for this
        // one move: an offset of 1 leads to 3, done, and -1 to 1, modes.
        order.insert(2, m_step);
        place = 2;
    }
    if (offset == 0)
        return;
    const qsizetype target = place + offset;
    if (target < 0 || target >= order.size())
        return;
    setStep(order.at(target));
}

void OnboardingModel::setStep(const QString& step)
{
    // The answer depends on m_step, so it has to be taken before the assignment. Leaving or
    // entering the modes step without picks changes it.
    const bool wasEnabled = forwardEnabled();
    m_step = step;
    Q_EMIT stepChanged();
    if (forwardEnabled() != wasEnabled)
        Q_EMIT forwardEnabledChanged();
    // The browser can start pelorin-bridge as soon as the extension is loaded.
    if (m_step == browserStep)
        m_setup.installManifest();
}

QString OnboardingModel::openStepText() const
{
    return tr("Paste the copied address into %1, press Return and turn on Developer mode.")
        .arg(m_setup.browserName());
}

QString OnboardingModel::pickStepText() const
{
    return tr("Click Load unpacked and pick the \u201C%1\u201D folder.").arg(m_setup.folderName());
}

QString OnboardingModel::openStepButton() const
{
    return tr("Copy Address and Open %1").arg(m_setup.browserName());
}

QString OnboardingModel::connectedBrowser() const
{
    const QList<BrowserBridge::Browser>& browsers = m_bridge.browsers();
    return browsers.isEmpty() ? QString() : m_setup.connectedName(browsers.first());
}

void OnboardingModel::openExtensionsPage()
{
    // The manifest is written before the browser opens, so it is in place by the time the
    // extension gets loaded there.
    m_setup.installManifest();
    m_setup.openExtensionsPage();
}

void OnboardingModel::showExtensionFolder()
{
    m_setup.showExtensionFolder();
}

void OnboardingModel::forward()
{
    // Checked here as well as in the button's enabled state, so a call from elsewhere can't leave
    // the modes step without a pick.
    if (!forwardEnabled())
        return;
    if (step() == doneStep)
        finish();
    else
        go(1);
}

void OnboardingModel::finish()
{
    // A second press while the window closes must not replace the modes again.
    const QList<Mode> modes = pickedModes();
    if (m_finished || modes.isEmpty())
        return;
    // Set before any of the calls below, so a call to finish made from within one of them stops at
    // the check above.
    m_finished = true;
    m_engine.replaceModes(modes);
    m_loginItem.set(m_openAtLogin);
    m_defaults.setBool(QStringLiteral("onboardingDone"), true);
    // Runs after the modes, the login setting and the done mark are handed over, so the callback
    // may close the window.
    if (onFinish)
        onFinish();
}
