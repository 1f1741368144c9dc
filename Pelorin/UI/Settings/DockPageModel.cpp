/*
 * Each property here is computed on demand from one of three objects that setController() looks up
 * on the controller by property name. Their change signals all end in the single changed() signal,
 * which makes the page read its values again. Plain settings are written straight to the
 * preferences, while replacing the dock, window previews and the sound cue are calls on the
 * controller by method name. Apart from the list of other docks, no value is cached, so a getter
 * can't disagree with its source. The objects are held by guarded pointers, and each use checks
 * for null because a controller may be absent or lack a part.
 */
#include "Pelorin/UI/Settings/DockPageModel.h"

#include "Pelorin/Core/DockReplacement.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/WindowPreviews.h"

namespace {

// The index is the value's place in allCases(), so the title lists must keep that same order. A
// value not in the list gives -1, the same answer the index getters use when there are no
// preferences.
template <typename E>
int indexOf(E value)
{
    return int(Preferences::allCases<E>().indexOf(value));
}

// The reverse of indexOf(), with the range check that QList::at() needs. With three cases, 0 to 2
// give a value, while -1 and 3 give nothing and the setters then leave the setting alone.
template <typename E>
std::optional<E> caseAt(int index)
{
    const QList<E>& cases = Preferences::allCases<E>();
    if (index < 0 || index >= cases.size())
        return std::nullopt;
    return cases.at(index);
}

// Finds a part through the property system, since the controller is known only as a QObject. A
// null controller, an unknown property name and an object of another type all come back as null,
// so callers have one case to check.
template <typename T>
T* partOf(QObject* controller, const char* name)
{
    return controller ? qobject_cast<T*>(controller->property(name).value<QObject*>()) : nullptr;
}

} // namespace

DockPageModel::DockPageModel(QObject* parent) : QObject(parent) {}

void DockPageModel::setController(QObject* controller)
{
    // Setting the same controller again neither emits a signal nor looks its parts up anew.
    if (controller == m_controller)
        return;
    // The old models must be let go before the pointers below are replaced. Otherwise they would
    // go on firing changed() for a page that no longer shows them, and returning to an earlier
    // controller would connect it twice. A pointer is null here if there was no such part or it
    // has been destroyed.
    for (QObject* model :
         {static_cast<QObject*>(m_preferences), static_cast<QObject*>(m_replacement),
          static_cast<QObject*>(m_previews)}) {
        if (model)
            model->disconnect(this);
    }
    m_controller = controller;
    m_preferences = partOf<Preferences>(controller, "preferences");
    m_replacement = partOf<DockReplacement>(controller, "dockReplacement");
    m_previews = partOf<WindowPreviews>(controller, "windowPreviews");
    m_otherDocks = m_replacement ? m_replacement->otherDocks() : QStringList();
    if (m_preferences) {
        // The braced list compiles only because these signals share one member function type. A
        // signal with other parameters needs its own connect() call.
        for (const auto signal : {&Preferences::dockSizeChanged, &Preferences::dockPositionChanged,
                                  &Preferences::dockDisplayChanged, &Preferences::autoHideChanged,
                                  &Preferences::magnifyChanged, &Preferences::claudePingsChanged,
                                  &Preferences::tidyOnSwitchChanged,
                                  &Preferences::clickToHideChanged, &Preferences::focusGlowChanged,
                                  &Preferences::soundsChanged, &Preferences::breakThroughChanged})
            connect(m_preferences, signal, this, &DockPageModel::changed);
    }
    if (m_replacement)
        connect(m_replacement, &DockReplacement::isOnChanged, this, &DockPageModel::changed);
    if (m_previews) {
        connect(m_previews, &WindowPreviews::isOnChanged, this, &DockPageModel::changed);
        connect(m_previews, &WindowPreviews::isAllowedChanged, this, &DockPageModel::changed);
    }
    // Both signals come last, when the new parts are in place and connected, so a handler that
    // reads the page at once gets the new controller's values. changed() is needed as well because
    // no model has signalled anything yet.
    Q_EMIT controllerChanged();
    Q_EMIT changed();
}

QStringList DockPageModel::sizeTitles() { return {tr("Small"), tr("Medium"), tr("Large")}; }

QStringList DockPageModel::positionTitles() { return {tr("Bottom"), tr("Left"), tr("Right")}; }

QStringList DockPageModel::displayTitles()
{
    return {tr("Main Display"), tr("Active Display"), tr("Every Display")};
}

int DockPageModel::sizeIndex() const
{
    return m_preferences ? indexOf(m_preferences->dockSize()) : -1;
}

// Nothing is emitted here: the page hears of the new size through the preferences'
// dockSizeChanged. The position and display setters work the same way.
void DockPageModel::setSizeIndex(int index)
{
    const auto value = caseAt<Preferences::DockSize>(index);
    if (m_preferences && value)
        m_preferences->setDockSize(*value);
}

int DockPageModel::positionIndex() const
{
    return m_preferences ? indexOf(m_preferences->dockPosition()) : -1;
}

void DockPageModel::setPositionIndex(int index)
{
    const auto value = caseAt<Preferences::DockPosition>(index);
    if (m_preferences && value)
        m_preferences->setDockPosition(*value);
}

int DockPageModel::displayIndex() const
{
    return m_preferences ? indexOf(m_preferences->dockDisplay()) : -1;
}

void DockPageModel::setDisplayIndex(int index)
{
    const auto value = caseAt<Preferences::DockDisplay>(index);
    if (m_preferences && value)
        m_preferences->setDockDisplay(*value);
}

bool DockPageModel::autoHide() const { return m_preferences && m_preferences->autoHide(); }

void DockPageModel::setAutoHide(bool on)
{
    if (m_preferences)
        m_preferences->setAutoHide(on);
}

bool DockPageModel::magnify() const
{
    return m_preferences && m_preferences->magnify();
}

void DockPageModel::setMagnify(bool on)
{
    if (m_preferences)
        m_preferences->setMagnify(on);
}

bool DockPageModel::claudePings() const
{
    return m_preferences && m_preferences->claudePings();
}

void DockPageModel::setClaudePings(bool on)
{
    if (m_preferences)
        m_preferences->setClaudePings(on);
}

bool DockPageModel::tidyOnSwitch() const
{
    return m_preferences && m_preferences->tidyOnSwitch();
}

void DockPageModel::setTidyOnSwitch(bool on)
{
    if (m_preferences)
        m_preferences->setTidyOnSwitch(on);
}

QString DockPageModel::breakThrough() const
{
    return m_preferences ? m_preferences->breakThrough() : QString();
}

void DockPageModel::setBreakThrough(const QString& text)
{
    if (m_preferences)
        m_preferences->setBreakThrough(text);
}

QString DockPageModel::breakThroughPlaceholder()
{
    return tr("Sam Rivera, urgent");
}

bool DockPageModel::clickToHide() const
{
    return m_preferences && m_preferences->clickToHide();
}

void DockPageModel::setClickToHide(bool on)
{
    if (m_preferences)
        m_preferences->setClickToHide(on);
}

bool DockPageModel::focusGlow() const
{
    return m_preferences && m_preferences->focusGlow();
}

void DockPageModel::setFocusGlow(bool on)
{
    if (m_preferences)
        m_preferences->setFocusGlow(on);
}

bool DockPageModel::sounds() const
{
    return m_preferences && m_preferences->sounds();
}

void DockPageModel::setSounds(bool on)
{
    if (!m_preferences)
        return;
    // The setting is stored first and then read back, so the cue plays only if sounds really ended
    // up on.
    m_preferences->setSounds(on);
    // The first cue, the one a mode switch plays.
    if (on && m_preferences->sounds())
        QMetaObject::invokeMethod(m_controller, "previewSound", Q_ARG(int, 0));
}

bool DockPageModel::replacesDock() const
{
    return m_replacement && m_replacement->isOn();
}

// Tells only whether the controller supplied a replacement object, not whether the dock is being
// replaced now. The answer moves with the controller, which is why setController() emits
// changed().
bool DockPageModel::canReplaceDock() const
{
    return m_replacement != nullptr;
}

// An outcome that settles only after this call returns reaches the page through the replacement's
// isOnChanged.
void DockPageModel::setReplacesDock(bool on)
{
    if (m_controller && canReplaceDock())
        QMetaObject::invokeMethod(m_controller, "setReplacesDock", Q_ARG(bool, on));
    // Whatever the controller did, the switch shows the replacement's state.
    Q_EMIT changed();
}

// Without a replacement object the status is empty, which differs from an empty list of docks:
// that one gives the sentence about there being no other dock.
QString DockPageModel::replaceDockStatus() const
{
    return m_replacement ? replaceDockStatus(m_otherDocks) : QString();
}

// For example "plank:a", "plank:b" and "dash-to-dock" become two names, and the text reads "Keeps
// Plank and the GNOME dock hidden while on". A stored name that matches neither rule is shown as
// it is.
QString DockPageModel::replaceDockStatus(const QStringList& otherDocks)
{
    QStringList names;
    for (const QString& dock : otherDocks) {
        QString name;
        if (dock.startsWith(QLatin1String("plank:")))
            name = QStringLiteral("Plank");
        else if (dock == QLatin1String("dash-to-dock"))
            name = tr("the GNOME dock");
        else
            name = dock;
        // Duplicates are dropped after the translation to a shown name, because different stored
        // names can share one.
        if (!names.contains(name))
            names.append(name);
    }
    if (names.isEmpty())
        return tr("No other dock to hide: Pelorin's dock is the only one");
    return tr("Keeps %1 hidden while on").arg(names.join(tr(" and ")));
}

bool DockPageModel::windowPreviews() const
{
    return m_previews && m_previews->isOn();
}

void DockPageModel::setWindowPreviews(bool on)
{
    if (m_controller && m_previews)
        QMetaObject::invokeMethod(m_controller, "setWindowPreviews", Q_ARG(bool, on));
    // Emitted even if the call changed nothing, so that a switch that has already flipped on
    // screen is set back to what the previews report.
    Q_EMIT changed();
}

QString DockPageModel::windowPreviewsStatus() const
{
    // `isAllowed` is read only while previews are on.
    return m_previews && m_previews->isOn() ? windowPreviewsStatus(true, m_previews->isAllowed())
                                            : QString();
}

QString DockPageModel::windowPreviewsStatus(bool isOn, bool isAllowed)
{
    return isOn && !isAllowed ? tr("Needs Screen Capture") : QString();
}
