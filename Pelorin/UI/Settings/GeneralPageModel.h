#pragma once

#include "Pelorin/Core/Shortcut.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class Classifier;
class FocusSession;
class HotKeys;
class LoginItem;
class Preferences;

// The general page of the settings window: opening at login, the focus session and the gate's
// strictness, the system-wide keys (switching modes, opening the dock's apps, focus on or off)
// and whether the local language model server answers. It reads the controller's parts and
// writes straight into them; it keeps nothing of its own.
class GeneralPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(bool openAtLogin READ openAtLogin WRITE setOpenAtLogin NOTIFY changed)
    Q_PROPERTY(bool focusOn READ focusOn NOTIFY changed)
    Q_PROPERTY(QString focusTitle READ focusTitle NOTIFY changed)
    Q_PROPERTY(QStringList focusLengthTitles READ focusLengthTitles CONSTANT)
    Q_PROPERTY(QStringList strictnessTitles READ strictnessTitles CONSTANT)
    Q_PROPERTY(int strictnessIndex READ strictnessIndex WRITE setStrictnessIndex NOTIFY changed)
    // The line under "Gate": what the chosen strictness does.
    Q_PROPERTY(QString strictnessStatus READ strictnessStatus NOTIFY changed)
    // The masks the hot-key pickers offer, before their "Off" (0).
    Q_PROPERTY(QList<int> modifierChoices READ modifierChoices CONSTANT)
    Q_PROPERTY(int modeModifiers READ modeModifiers WRITE setModeModifiers NOTIFY changed)
    Q_PROPERTY(int appModifiers READ appModifiers WRITE setAppModifiers NOTIFY changed)
    Q_PROPERTY(QString modesStatus READ modesStatus NOTIFY changed)
    Q_PROPERTY(QString appsStatus READ appsStatus NOTIFY changed)
    // The focus key as the shortcut recorder takes it: a map, or null when off.
    Q_PROPERTY(
        QVariant focusShortcut READ focusShortcutValue WRITE setFocusShortcutValue NOTIFY changed)
    Q_PROPERTY(QVariant standardFocusShortcut READ standardFocusShortcutValue CONSTANT)
    Q_PROPERTY(bool focusShortcutTaken READ focusShortcutTaken NOTIFY changed)
    Q_PROPERTY(bool modelAvailable READ modelAvailable NOTIFY changed)
    Q_PROPERTY(QString modelStatus READ modelStatus NOTIFY changed)

public:
    explicit GeneralPageModel(QObject* parent = nullptr);

    QObject* controller() const { return m_controller; }
    void setController(QObject* controller);

    bool openAtLogin() const;
    void setOpenAtLogin(bool on);

    bool focusOn() const;
    QString focusTitle() const;
    static QStringList focusLengthTitles();
    // Starts a session of the length at `index` in `focusLengthTitles`.
    Q_INVOKABLE void startFocus(int index);
    Q_INVOKABLE void stopFocus();

    static QStringList strictnessTitles();
    int strictnessIndex() const;
    void setStrictnessIndex(int index);
    QString strictnessStatus() const;
    // What the strictness at `index` of `strictnessTitles` does in a focus session, and which
    // apps are never gated.
    static QString strictnessStatus(int index);

    static QList<int> modifierChoices() { return Shortcut::modeModifierChoices(); }
    // A picker entry: "Off" for 0, else the mask's keys and the digits ("Super+Alt+1–9").
    Q_INVOKABLE static QString modifierTitle(int mask);
    int modeModifiers() const;
    void setModeModifiers(int mask);
    int appModifiers() const;
    void setAppModifiers(int mask);

    QString modesStatus() const;
    QString appsStatus() const;

    QVariant focusShortcutValue() const;
    void setFocusShortcutValue(const QVariant& value);
    static QVariant standardFocusShortcutValue();
    bool focusShortcutTaken() const;
    // Why the recorder must turn down a new focus key now; empty to accept it.
    Q_INVOKABLE QString focusRefusal(const QVariant& candidate) const;
    // Tells the controller whether a shortcut is being recorded (its hot keys rest meanwhile).
    Q_INVOKABLE void setRecording(bool recording);

    bool modelAvailable() const;
    QString modelStatus() const;
    // Asks the model server again whether it answers.
    Q_INVOKABLE void checkModel();

    // Whether another program holds one of the nine mode keys made with `modeModifiers`
    // (`taken` as `HotKeys::taken` names them); never with switching off.
    static bool modesTaken(int modeModifiers, const QStringList& taken);
    // The status under "Open apps": they are off while they use the mode keys' modifiers.
    static QString openAppsStatus(int modeModifiers, int appModifiers);
    // The reason to refuse a focus key: a digit key with the mode keys' modifiers switches
    // modes, with the app keys' modifiers it opens an app.
    static std::optional<QString> focusKeyRefusal(const Shortcut& candidate, int modeModifiers,
                                                  int appModifiers);
    // Alt+F is every app's File menu on Linux: the standard focus key is Super+Alt+F.
    static Shortcut standardFocusShortcut();

Q_SIGNALS:
    void controllerChanged();
    void changed();

private:
    template <typename T>
    T* part(const char* name) const;

    QPointer<QObject> m_controller;
    QPointer<Preferences> m_preferences;
    QPointer<LoginItem> m_loginItem;
    QPointer<FocusSession> m_focus;
    QPointer<HotKeys> m_hotKeys;
    QPointer<Classifier> m_classifier;
};
