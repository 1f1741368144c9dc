/*
 * Keeps the system-wide digit and focus keys in step with the modes, the preferences and the
 * current mode's apps. Each registration releases the old set, raises a generation number and
 * watches the inputs anew, then registers keys unless a shortcut is being recorded. The first
 * input change drops the watches and queues one fresh registration, so a burst of changes costs a
 * single pass. Digit handlers hold only a position and look up its mode or app when pressed.
 */
#include "Pelorin/HotKeyCommands.h"

#include "Pelorin/Core/HotKeys.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/Shortcut.h"

#include <QPointer>

#include <algorithm>

namespace {

constexpr int maximumDigitKeys = 9;

} // namespace

HotKeyCommands::HotKeyCommands(HotKeys& hotKeys, Preferences& preferences, ModeEngine& engine,
                               QObject* parent)
    : QObject(parent), m_hotKeys(hotKeys), m_preferences(preferences), m_engine(engine)
{
}

void HotKeyCommands::setRecordingShortcut(bool recording)
{
    if (m_recordingShortcut == recording)
        return;
    m_recordingShortcut = recording;
    registerHotKeys();
}

QStringList HotKeyCommands::installedApps() const
{
    QStringList apps;
    for (const QString& bundleID : m_engine.current().apps) {
        // Without an `isInstalled` function no app counts as installed, so no app keys are
        // registered.
        if (isInstalled && isInstalled(bundleID))
            apps.append(bundleID);
    }
    return apps;
}

void HotKeyCommands::registerHotKeys()
{
    m_hotKeys.unregisterAll();
    // Raised before the inputs are watched, so the new watch captures this number. If a change
    // queued a call under generation 4 and a direct registration then made it 5, that call finds
    // the mismatch and does nothing.
    ++m_hotKeysWatch;
    watchInputs();
    if (m_recordingShortcut)
        return;

    const QPointer<HotKeyCommands> self(this);

    const int modeModifiers = m_preferences.modeModifiers();
    if (modeModifiers != 0) {
        // With 12 modes only the first nine get a key, at positions 0 to 8.
        const int count = std::min<int>(maximumDigitKeys, int(m_engine.modes().size()));
        for (int i = 0; i < count; ++i) {
            // The mode is looked up when the key is pressed: a reordered list switches to
            // whatever mode stands at the position by then.
            m_hotKeys.registerShortcut(Shortcut::digit(i, modeModifiers), [self, i] {
                if (!self)
                    return;
                const QList<Mode>& modes = self->m_engine.modes();
                // The list may have shrunk since the key was registered; a position past its end
                // does nothing.
                if (i < modes.size())
                    self->m_engine.requestSwitch(modes.at(i));
            });
        }
    }

    if (const std::optional<Shortcut> focusKey = m_preferences.focusShortcut()) {
        m_hotKeys.registerShortcut(*focusKey, [self] {
            if (self && self->toggleFocus)
                self->toggleFocus();
        });
    }

    const int appModifiers = m_preferences.appModifiers();
    // With equal modifiers both sets would claim the same digits, so the modes keep them and the
    // apps get none.
    if (appModifiers != 0 && appModifiers != modeModifiers) {
        const int count = std::min<int>(maximumDigitKeys, int(installedApps().size()));
        for (int i = 0; i < count; ++i) {
            m_hotKeys.registerShortcut(Shortcut::digit(i, appModifiers), [self, i] {
                if (!self)
                    return;
                const QStringList apps = self->installedApps();
                if (i < apps.size() && self->openApp)
                    self->openApp(apps.at(i));
            });
        }
    }
}

void HotKeyCommands::watchInputs()
{
    for (const QMetaObject::Connection& watch : std::as_const(m_watches))
        disconnect(watch);
    m_watches.clear();

    // The first change of any input re-registers, once the change is complete; a notice that an
    // earlier registration set up is dropped by its generation.
    const int generation = m_hotKeysWatch;
    const auto changed = [this, generation] {
        for (const QMetaObject::Connection& watch : std::as_const(m_watches))
            disconnect(watch);
        m_watches.clear();
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                if (m_hotKeysWatch == generation)
                    registerHotKeys();
            },
            Qt::QueuedConnection);
    };
    m_watches = {
        connect(&m_preferences, &Preferences::modeModifiersChanged, this, changed),
        connect(&m_preferences, &Preferences::appModifiersChanged, this, changed),
        connect(&m_preferences, &Preferences::focusShortcutChanged, this, changed),
        connect(&m_engine, &ModeEngine::modesChanged, this, changed),
        connect(&m_engine, &ModeEngine::currentChanged, this, changed),
    };
}
