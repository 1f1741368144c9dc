/*
 * Drives a first-run flow of three fixed steps: welcome, modes and done. The current step is a
 * position in that list, which go moves and forward either advances or ends. Picks are kept as
 * template ids in the order they were made, and the cards, the summary and the final modes are all
 * worked out from them on demand. The engine, the login item and the defaults are written only in
 * finish.
 */
#include "Pelorin/UI/OnboardingModel.h"

#include "Pelorin/Core/LoginItem.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/Workspace.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/UI/AppIconProvider.h"

namespace {

const QString welcomeStep = QStringLiteral("welcome");
const QString modesStep = QStringLiteral("modes");
const QString doneStep = QStringLiteral("done");

} // namespace

OnboardingModel::OnboardingModel(ModeEngine& engine, Workspace& workspace, LoginItem& loginItem,
                                 Defaults& defaults, const Preferences& preferences,
                                 QObject* parent)
    : QObject(parent),
      m_engine(engine),
      m_workspace(workspace),
      m_loginItem(loginItem),
      m_defaults(defaults),
      m_preferences(preferences),
      m_steps{welcomeStep, modesStep, doneStep}
{
    // The flow starts with picks already made, so the modes step can be passed without touching
    // it.
    for (const Mode& mode : Mode::starterTemplates())
        m_picked.append(mode.id);
    // Until the desktop entries are read, no template app counts as installed: show the apps
    // and their icons once they are.
    connect(&m_workspace, &Workspace::installedAppsChanged, this,
            &OnboardingModel::templatesChanged);
}

QString OnboardingModel::forwardTitle() const
{
    const QString current = step();
    if (current == welcomeStep)
        return tr("Get Started");
    if (current == doneStep)
        return tr("Start Using Pelorin");
    return tr("Continue");
}

bool OnboardingModel::forwardEnabled() const
{
    // An empty pick blocks the modes step alone; the other steps can be left at any time.
    return step() != modesStep || !m_picked.isEmpty();
}

QString OnboardingModel::badge(int position) const
{
    return m_preferences.modeShortcut(position).value_or(QString());
}

QVariantList OnboardingModel::templates() const
{
    QVariantList list;
    for (const Mode& blueprint : Mode::templates()) {
        // The filtered copy is used from here on, so apps that aren't installed count neither for
        // the icons nor for "more".
        const Mode mode = m_workspace.keepingInstalledApps(blueprint);
        QStringList icons;
        // Nine installed apps give at most five icons and "+4"; exactly five give no "more" text.
        for (const QString& bundleID : mode.apps.mid(0, 5)) {
            if (m_workspace.icon(bundleID))
                icons.append(AppIconProvider::url(bundleID));
        }
        // The place among the picks, from 0, decides the badge; -1 means not picked.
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
    // Each mode's index in picked order is also the position its shortcut is looked up by.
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
    if (on == m_openAtLogin)
        return;
    m_openAtLogin = on;
    Q_EMIT openAtLoginChanged();
}

QList<Mode> OnboardingModel::pickedModes() const
{
    QList<Mode> modes;
    for (const QString& id : m_picked) {
        // An id that names no template is passed over, so the result can be shorter than m_picked.
        if (const auto blueprint = Mode::templateWithID(id))
            modes.append(m_workspace.keepingInstalledApps(*blueprint));
    }
    return modes;
}

void OnboardingModel::toggle(const QString& templateID)
{
    if (!Mode::templateWithID(templateID))
        return;
    // Compared again after the change: going from no pick to one, or back, is what flips the
    // forward button.
    const bool wasEnabled = forwardEnabled();
    if (!m_picked.removeOne(templateID))
        m_picked.append(templateID);
    Q_EMIT pickedChanged();
    Q_EMIT templatesChanged();
    if (forwardEnabled() != wasEnabled)
        Q_EMIT forwardEnabledChanged();
}

void OnboardingModel::go(int offset)
{
    // From position 1, an offset of 1 gives 2, the closing step; from 2 it would give 3, which is
    // outside the three steps and is ignored.
    const int target = m_step + offset;
    if (offset == 0 || target < 0 || target >= m_steps.size())
        return;
    // Taken before m_step moves, because forwardEnabled reads the current step.
    const bool wasEnabled = forwardEnabled();
    m_step = target;
    Q_EMIT stepChanged();
    if (forwardEnabled() != wasEnabled)
        Q_EMIT forwardEnabledChanged();
}

void OnboardingModel::forward()
{
    // The same rule as the button's state, applied again for calls that don't come from the
    // button.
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
    // Raised first, so a nested or repeated call can't get past the check above.
    m_finished = true;
    m_engine.replaceModes(modes);
    m_loginItem.set(m_openAtLogin);
    m_defaults.setBool(QStringLiteral("onboardingDone"), true);
    // Last, so the callback finds the modes replaced and the onboarding recorded as done.
    if (onFinish)
        onFinish();
}
