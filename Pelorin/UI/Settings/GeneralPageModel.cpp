/*
 * Backs the general settings page: opening at login, focus sessions, gate strictness, shortcuts
 * and the model server. setController() fetches five parts from the controller by name and joins
 * their change signals into one changed(), after which the page reads its values again. Getters
 * fall back to a neutral value when their part is missing, and setters then do nothing to the
 * settings. The rules about clashing shortcuts are functions of the masks passed to them, and the
 * member functions supply the masks in force at that moment. Recording a shortcut and checking the
 * model server go through the controller itself.
 */
#include "Pelorin/UI/Settings/GeneralPageModel.h"

#include "Pelorin/Core/Classifier.h"
#include "Pelorin/Core/FocusSession.h"
#include "Pelorin/Core/HotKeys.h"
#include "Pelorin/Core/LoginItem.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/UI/Settings/ShortcutRecorderModel.h"

namespace {

// Bounds the digit indexes 0 to 8 tried in modesTaken(), in step with the "1–9" that
// modifierTitle() shows.
constexpr int digitKeyCount = 9;

} // namespace

GeneralPageModel::GeneralPageModel(QObject* parent) : QObject(parent) {}

// Works on m_controller rather than on an argument, so it answers for whichever controller is
// stored at the time. Any failure to find a part of type T gives null.
template <typename T>
T* GeneralPageModel::part(const char* name) const
{
    return m_controller ? qobject_cast<T*>(m_controller->property(name).value<QObject*>())
                        : nullptr;
}

void GeneralPageModel::setController(QObject* controller)
{
    if (controller == m_controller)
        return;
    // The old parts are disconnected while their pointers are still held; after the assignments
    // below they could no longer be reached, and their signals would keep arriving.
    for (QObject* old :
         {static_cast<QObject*>(m_preferences.data()), static_cast<QObject*>(m_loginItem.data()),
          static_cast<QObject*>(m_focus.data()), static_cast<QObject*>(m_hotKeys.data()),
          static_cast<QObject*>(m_classifier.data())}) {
        if (old)
            old->disconnect(this);
    }
    // This must come before the lookups, because part() reads m_controller. Placed after them, it
    // would leave the page with the previous controller's parts.
    m_controller = controller;
    m_preferences = part<Preferences>("preferences");
    m_loginItem = part<LoginItem>("loginItem");
    m_focus = part<FocusSession>("focus");
    m_hotKeys = part<HotKeys>("hotKeys");
    m_classifier = part<Classifier>("classifier");

    if (m_preferences) {
        // One loop can serve these signals because they have the same member function type, which
        // the braced list requires.
        for (auto signal : {&Preferences::strictnessChanged, &Preferences::modeModifiersChanged,
                            &Preferences::appModifiersChanged, &Preferences::focusShortcutChanged,
                            &Preferences::languageModelAddressChanged})
            connect(m_preferences, signal, this, &GeneralPageModel::changed);
    }
    if (m_loginItem)
        connect(m_loginItem, &LoginItem::isEnabledChanged, this, &GeneralPageModel::changed);
    if (m_focus)
        connect(m_focus, &FocusSession::isOnChanged, this, &GeneralPageModel::changed);
    if (m_hotKeys)
        connect(m_hotKeys, &HotKeys::takenChanged, this, &GeneralPageModel::changed);
    if (m_classifier)
        connect(m_classifier, &Classifier::isModelAvailableChanged, this,
                &GeneralPageModel::changed);
    Q_EMIT controllerChanged();
    Q_EMIT changed();
}

bool GeneralPageModel::openAtLogin() const
{
    return m_loginItem && m_loginItem->isEnabled();
}

void GeneralPageModel::setOpenAtLogin(bool on)
{
    if (m_loginItem)
        m_loginItem->set(on);
    // A refused change shows as the item's actual state.
    Q_EMIT changed();
}

bool GeneralPageModel::focusOn() const
{
    return m_focus && m_focus->isOn();
}

QString GeneralPageModel::focusTitle() const
{
    return focusOn() ? tr("Focus is on") : tr("Focus session");
}

// The titles follow the order of FocusSession::lengths(), and startFocus() uses the index in that
// same list, so a picked title and the started length belong together.
QStringList GeneralPageModel::focusLengthTitles()
{
    QStringList titles;
    for (const FocusSession::Length& length : FocusSession::lengths())
        titles.append(length.title);
    return titles;
}

// An index outside the list is ignored, which includes the -1 of an empty selection. The page
// learns that the session started from isOnChanged, not from this method.
void GeneralPageModel::startFocus(int index)
{
    const QList<FocusSession::Length>& lengths = FocusSession::lengths();
    if (m_focus && index >= 0 && index < lengths.size())
        m_focus->start(lengths.at(index).seconds);
}

void GeneralPageModel::stopFocus()
{
    if (m_focus)
        m_focus->stop();
}

QStringList GeneralPageModel::strictnessTitles()
{
    return {tr("Gentle"), tr("Balanced"), tr("Strict")};
}

// The place in allCases() has to match the order of both strictnessTitles() and the lines in
// strictnessStatus(), since all three share this index.
int GeneralPageModel::strictnessIndex() const
{
    return m_preferences
        ? int(Preferences::allCases<Preferences::Strictness>().indexOf(m_preferences->strictness()))
        : -1;
}

QString GeneralPageModel::strictnessStatus() const
{
    return m_preferences ? strictnessStatus(strictnessIndex()) : QString();
}

// Index 0 gives the gentle line followed by the shared sentence about apps that fit every mode. An
// index out of range, such as the -1 used without preferences, gives an empty text without that
// sentence.
QString GeneralPageModel::strictnessStatus(int index)
{
    const QStringList lines{
        tr("In a focus session, the gate asks first and lets you switch at once."),
        tr("In a focus session, switching waits the mode's own delay."),
        tr("In a focus session, switching to a mode with a delay waits at least 30 seconds and "
           "needs a reason."),
    };
    if (index < 0 || index >= lines.size())
        return {};
    // The apps every mode shares are at home everywhere, on purpose.
    return lines.at(index)
        + tr(" File managers, browsers, settings and the system monitor fit every mode and "
             "are never gated.");
}

void GeneralPageModel::setStrictnessIndex(int index)
{
    const QList<Preferences::Strictness>& cases = Preferences::allCases<Preferences::Strictness>();
    if (m_preferences && index >= 0 && index < cases.size())
        m_preferences->setStrictness(cases.at(index));
}

// A mask of 0 means the shortcuts are switched off. For others, "1–9" stands in the key's place,
// so one label covers the whole row of digits.
QString GeneralPageModel::modifierTitle(int mask)
{
    return mask == 0 ? tr("Off") : Shortcut::name(mask, QStringLiteral("1–9"));
}

int GeneralPageModel::modeModifiers() const
{
    return m_preferences ? m_preferences->modeModifiers() : 0;
}

void GeneralPageModel::setModeModifiers(int mask)
{
    if (m_preferences)
        m_preferences->setModeModifiers(mask);
}

int GeneralPageModel::appModifiers() const
{
    return m_preferences ? m_preferences->appModifiers() : 0;
}

void GeneralPageModel::setAppModifiers(int mask)
{
    if (m_preferences)
        m_preferences->setAppModifiers(mask);
}

// Empty both when there is nothing to report and when the hot keys can't be asked.
QString GeneralPageModel::modesStatus() const
{
    if (!m_hotKeys || !modesTaken(modeModifiers(), m_hotKeys->taken()))
        return QString();
    return tr("Some are taken by another app");
}

QString GeneralPageModel::appsStatus() const
{
    return openAppsStatus(modeModifiers(), appModifiers());
}

QVariant GeneralPageModel::focusShortcutValue() const
{
    return ShortcutRecorderModel::toVariant(m_preferences ? m_preferences->focusShortcut()
                                                          : std::nullopt);
}

// The value is stored without consulting focusRefusal(), so that question has to be asked before
// this call.
void GeneralPageModel::setFocusShortcutValue(const QVariant& value)
{
    if (m_preferences)
        m_preferences->setFocusShortcut(ShortcutRecorderModel::fromVariant(value));
}

QVariant GeneralPageModel::standardFocusShortcutValue()
{
    return ShortcutRecorderModel::toVariant(standardFocusShortcut());
}

// Shortcuts are compared by their text form, as in modesTaken(). With no shortcut set, nothing can
// be taken.
bool GeneralPageModel::focusShortcutTaken() const
{
    if (!m_preferences || !m_hotKeys)
        return false;
    const std::optional<Shortcut> shortcut = m_preferences->focusShortcut();
    return shortcut && m_hotKeys->taken().contains(shortcut->text());
}

// An empty text means the candidate is allowed, or that the value holds no shortcut at all.
QString GeneralPageModel::focusRefusal(const QVariant& candidate) const
{
    const std::optional<Shortcut> shortcut = ShortcutRecorderModel::fromVariant(candidate);
    if (!shortcut)
        return QString();
    // The masks of the moment, not those of when the page was made.
    return focusKeyRefusal(*shortcut, modeModifiers(), appModifiers()).value_or(QString());
}

// The property is set by name. If the controller didn't declare it, Qt would add a dynamic
// property instead of reporting an error, so the name has to match exactly.
void GeneralPageModel::setRecording(bool recording)
{
    if (m_controller)
        m_controller->setProperty("recordingShortcut", recording);
}

bool GeneralPageModel::modelAvailable() const
{
    return m_classifier && m_classifier->isModelAvailable();
}

// The order matters: a working model wins, then the classifier's own description of the problem,
// and the general sentence remains for when there is none.
QString GeneralPageModel::modelStatus() const
{
    const QString address = m_preferences ? m_preferences->languageModelAddress() : QString();
    if (modelAvailable())
        return tr("Sorting with the model server at %1").arg(address);
    if (m_classifier && !m_classifier->modelProblem().isEmpty())
        return m_classifier->modelProblem();
    return tr("No model server answers at %1").arg(address);
}

void GeneralPageModel::checkModel()
{
    if (m_controller)
        QMetaObject::invokeMethod(m_controller, "checkLanguageModel");
}

// One taken digit is enough. If only the text for index 3 is in the list, the loop returns true
// there and leaves the other digits untested.
bool GeneralPageModel::modesTaken(int modeModifiers, const QStringList& taken)
{
    // With mode shortcuts off there is nothing to clash, so digits without modifiers must not be
    // looked up.
    if (modeModifiers == 0)
        return false;
    for (int i = 0; i < digitKeyCount; ++i) {
        if (taken.contains(Shortcut::digit(i, modeModifiers).text()))
            return true;
    }
    return false;
}

QString GeneralPageModel::openAppsStatus(int modeModifiers, int appModifiers)
{
    // Two masks of 0 are equal as well, but then both features are simply off and no conflict is
    // reported.
    if (appModifiers != 0 && appModifiers == modeModifiers)
        return tr("Off: Switch modes uses these keys");
    return QString();
}

// Only digit keys can collide with the two rows of shortcuts, and only with exactly the same
// modifiers. If modes use Command, then Command-Option with a digit isn't refused on their
// account.
std::optional<QString> GeneralPageModel::focusKeyRefusal(const Shortcut& candidate,
                                                         int modeModifiers, int appModifiers)
{
    if (!Shortcut::digitKeys().contains(candidate.keyCode))
        return std::nullopt;
    // Modes are tested before apps so that with equal masks the answer agrees with
    // openAppsStatus(), where switching modes keeps the keys.
    if (candidate.modifiers == modeModifiers)
        return tr("That one switches modes");
    if (candidate.modifiers == appModifiers)
        return tr("That one opens an app");
    return std::nullopt;
}

// The modifiers are joined into one bit mask, the same form in which the mode and app masks are
// compared.
Shortcut GeneralPageModel::standardFocusShortcut()
{
    return Shortcut{'f', Shortcut::cmdKey | Shortcut::optionKey, QStringLiteral("F")};
}
