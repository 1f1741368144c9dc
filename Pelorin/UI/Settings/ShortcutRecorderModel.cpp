#include "Pelorin/UI/Settings/ShortcutRecorderModel.h"

#include <QGuiApplication>
#include <QJSEngine>
#include <QKeyEvent>
#include <QVariantMap>
#include <QWindow>

#include <algorithm>
#include <array>

namespace {

// X keysyms of the keys in the desktops' own combinations.
namespace keysym {
constexpr int space = 0x20;
constexpr int tab = 0xff09;
constexpr int left = 0xff51;
constexpr int up = 0xff52;
constexpr int right = 0xff53;
constexpr int down = 0xff54;
constexpr int f1 = 0xffbe;
constexpr int f2 = f1 + 1;
constexpr int f4 = f1 + 3;
} // namespace keysym

constexpr int super = Shortcut::cmdKey;
constexpr int ctrl = Shortcut::controlKey;
constexpr int alt = Shortcut::optionKey;
constexpr int shift = Shortcut::shiftKey;

struct Reserved {
    int modifiers;
    int keyCode;
};

// What Linux desktops (GNOME, KDE Plasma, Xfce, Cinnamon, MATE) and the X server keep for
// themselves, with exactly these modifiers:
// - Alt+Tab and Shift+Alt+Tab: switch windows; Super+Tab: switch applications;
// - Alt+F4: close the window; Alt+Space: the window menu (KRunner on Plasma);
// - Alt+F1: the applications menu; Alt+F2: run a command;
// - Super+L and Ctrl+Alt+L: lock the screen; Super+D: show the desktop;
// - Ctrl+Alt+T: open a terminal;
// - Ctrl+Alt and an arrow: switch workspace;
// - Ctrl+Alt+F1 to F12: switch to a virtual terminal.
// Ctrl+Alt+Delete (log out) and Ctrl+Alt+Backspace (end the X server) never get here: Delete
// and Backspace turn the shortcut off whatever modifiers are held.
const std::array reservedCombinations = std::to_array<Reserved>({
    {alt, keysym::tab},
    {shift | alt, keysym::tab},
    {super, keysym::tab},
    {alt, keysym::f4},
    {alt, keysym::space},
    {alt, keysym::f1},
    {alt, keysym::f2},
    {super, 'l'},
    {ctrl | alt, 'l'},
    {super, 'd'},
    {ctrl | alt, 't'},
    {ctrl | alt, keysym::left},
    {ctrl | alt, keysym::right},
    {ctrl | alt, keysym::up},
    {ctrl | alt, keysym::down},
});

const QString keyCodeKey = QStringLiteral("keyCode");
const QString modifiersKey = QStringLiteral("modifiers");
const QString keyKey = QStringLiteral("key");
const QString textKey = QStringLiteral("text");

} // namespace

ShortcutRecorderModel::ShortcutRecorderModel(QObject* parent) : QObject(parent) {}

ShortcutRecorderModel::~ShortcutRecorderModel()
{
    // A recorder that goes away while listening hands the keys back; its owner is told through
    // the stop like any other.
    stop();
}

void ShortcutRecorderModel::setShortcut(const std::optional<Shortcut>& shortcut)
{
    if (shortcut == m_shortcut)
        return;
    m_shortcut = shortcut;
    Q_EMIT changed();
}

void ShortcutRecorderModel::setStandard(const std::optional<Shortcut>& standard)
{
    if (standard == m_standard)
        return;
    m_standard = standard;
    Q_EMIT changed();
}

void ShortcutRecorderModel::setIsTaken(bool taken)
{
    if (taken == m_isTaken)
        return;
    m_isTaken = taken;
    Q_EMIT changed();
}

void ShortcutRecorderModel::setRefuseFunction(const QJSValue& function)
{
    m_refuse = function;
    if (function.isCallable()) {
        refuseShortcut = [this](const Shortcut& candidate) -> std::optional<QString> {
            QJSEngine* engine = qjsEngine(this);
            if (!engine || !m_refuse.isCallable())
                return std::nullopt;
            const QJSValue reason = m_refuse.call({engine->toScriptValue(toVariant(candidate))});
            if (reason.isError() || !reason.isString() || reason.toString().isEmpty())
                return std::nullopt;
            return reason.toString();
        };
    } else {
        refuseShortcut = nullptr;
    }
    Q_EMIT changed();
}

QString ShortcutRecorderModel::label() const
{
    if (m_recording)
        return tr("Type shortcut…");
    return m_shortcut ? m_shortcut->text() : tr("Off");
}

QString ShortcutRecorderModel::message() const
{
    if (!m_problem.isEmpty())
        return m_problem;
    if (m_isTaken && !m_recording)
        return tr("Taken by another app");
    return QString();
}

bool ShortcutRecorderModel::showsReset() const
{
    return m_standard && m_shortcut != m_standard && !m_recording;
}

QString ShortcutRecorderModel::resetToolTip() const
{
    return m_standard ? tr("Back to %1").arg(m_standard->text()) : QString();
}

QString ShortcutRecorderModel::toolTip() const
{
    return m_recording ? tr("Press the keys, Escape to cancel, Delete to turn it off")
                       : tr("Click to change");
}

void ShortcutRecorderModel::click()
{
    if (m_recording)
        stop();
    else
        start();
}

void ShortcutRecorderModel::reset()
{
    m_problem.clear();
    write(m_standard);
    stop();
    Q_EMIT changed();
}

void ShortcutRecorderModel::start()
{
    m_problem.clear();
    m_recording = true;
    Q_EMIT changed();
    Q_EMIT recordingToggled(true);
    if (!m_listening && qApp) {
        qApp->installEventFilter(this);
        m_listening = true;
        // Another window of the application, or another program, taking the focus ends it.
        m_focusWatch =
            connect(qApp, &QGuiApplication::focusWindowChanged, this, &ShortcutRecorderModel::stop);
    }
}

void ShortcutRecorderModel::stop()
{
    if (m_listening) {
        if (qApp)
            qApp->removeEventFilter(this);
        disconnect(m_focusWatch);
        m_listening = false;
    }
    if (!m_recording)
        return;
    m_recording = false;
    Q_EMIT changed();
    Q_EMIT recordingToggled(false);
}

void ShortcutRecorderModel::handle(const QKeyEvent& event)
{
    if (!m_recording || event.type() != QEvent::KeyPress)
        return;
    const int key = event.key();
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        setProblem(QString());
        write(std::nullopt);
        stop();
        return;
    }
    if (key == Qt::Key_Escape) {
        stop();
        return;
    }
    // A lone modifier key being pressed is the start of a combination, not a try.
    if (key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Shift || key == Qt::Key_Meta
        || key == Qt::Key_Super_L || key == Qt::Key_Super_R || key == Qt::Key_AltGr
        || key == Qt::Key_Hyper_L || key == Qt::Key_Hyper_R)
        return;

    const std::optional<Shortcut> candidate = Shortcut::fromKeyEvent(event);
    if (const std::optional<QString> refusal = ownRefusal(candidate)) {
        setProblem(*refusal);
        return;
    }
    if (refuseShortcut) {
        if (const std::optional<QString> reason = refuseShortcut(*candidate)) {
            setProblem(*reason);
            return;
        }
    }
    setProblem(QString());
    write(candidate);
    stop();
}

std::optional<QString> ShortcutRecorderModel::ownRefusal(const std::optional<Shortcut>& candidate)
{
    if (!candidate)
        return tr("Add Ctrl, Alt or Super");
    if (isReserved(*candidate))
        return tr("Used by the desktop");
    return std::nullopt;
}

bool ShortcutRecorderModel::isReserved(const Shortcut& shortcut)
{
    const int modifiers = shortcut.modifiers & (super | ctrl | alt | shift);
    if (modifiers == (ctrl | alt) && shortcut.keyCode >= keysym::f1
        && shortcut.keyCode < keysym::f1 + 12)
        return true;
    return std::any_of(
        reservedCombinations.begin(), reservedCombinations.end(), [&](const Reserved& reserved) {
            return reserved.modifiers == modifiers && reserved.keyCode == shortcut.keyCode;
        });
}

QVariant ShortcutRecorderModel::toVariant(const std::optional<Shortcut>& shortcut)
{
    if (!shortcut)
        return QVariant::fromValue(nullptr);
    return QVariantMap{{keyCodeKey, shortcut->keyCode},
                       {modifiersKey, shortcut->modifiers},
                       {keyKey, shortcut->key},
                       {textKey, shortcut->text()}};
}

std::optional<Shortcut> ShortcutRecorderModel::fromVariant(const QVariant& value)
{
    QVariant plain = value;
    if (plain.canConvert<QJSValue>() && plain.metaType() == QMetaType::fromType<QJSValue>())
        plain = plain.value<QJSValue>().toVariant();
    if (plain.metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = plain.toMap();
    bool codeOK = false;
    bool maskOK = false;
    const int code = map.value(keyCodeKey).toInt(&codeOK);
    const int mask = map.value(modifiersKey).toInt(&maskOK);
    const QVariant key = map.value(keyKey);
    if (!codeOK || !maskOK || key.metaType().id() != QMetaType::QString)
        return std::nullopt;
    return Shortcut{code, mask, key.toString()};
}

bool ShortcutRecorderModel::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // No key equivalent of any window fires while listening.
        event->accept();
        return true;
    case QEvent::KeyPress:
        handle(static_cast<const QKeyEvent&>(*event));
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

void ShortcutRecorderModel::write(const std::optional<Shortcut>& shortcut)
{
    Q_EMIT edited(toVariant(shortcut));
}

void ShortcutRecorderModel::setProblem(const QString& problem)
{
    if (problem == m_problem)
        return;
    m_problem = problem;
    Q_EMIT changed();
}
