#pragma once

#include "Pelorin/Core/Shortcut.h"

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QKeyEvent;

// What the shortcut recorder decides: clicking its capsule starts listening, the next key press
// with Ctrl, Alt or Super becomes the shortcut, Escape cancels and Delete or Backspace turns the
// shortcut off. Combinations the desktop keeps for itself and any the caller refuses are turned
// down with a reason. While listening every key press of the application comes here and goes
// nowhere else; the listening ends when any window of the application gives up the focus.
//
// The caller owns the shortcut: it hands it in as `shortcut` and stores what `edited` gives
// (nothing: off). Shortcuts travel to QML as maps {keyCode, modifiers, key, text}, or null.
class ShortcutRecorderModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant shortcut READ shortcutValue WRITE setShortcutValue NOTIFY changed)
    Q_PROPERTY(QVariant standard READ standardValue WRITE setStandardValue NOTIFY changed)
    Q_PROPERTY(bool isTaken READ isTaken WRITE setIsTaken NOTIFY changed)
    // Called with a candidate map; a non-empty text is the reason to refuse it.
    Q_PROPERTY(QJSValue refuse READ refuseFunction WRITE setRefuseFunction NOTIFY changed)
    Q_PROPERTY(bool recording READ recording NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool outlined READ outlined NOTIFY changed)
    Q_PROPERTY(bool showsReset READ showsReset NOTIFY changed)
    Q_PROPERTY(QString resetToolTip READ resetToolTip NOTIFY changed)
    Q_PROPERTY(QString toolTip READ toolTip NOTIFY changed)

public:
    explicit ShortcutRecorderModel(QObject* parent = nullptr);
    ~ShortcutRecorderModel() override;

    // The caller's own reason to turn a candidate down; none (or unset) accepts it.
    std::function<std::optional<QString>(const Shortcut&)> refuseShortcut;

    std::optional<Shortcut> shortcut() const { return m_shortcut; }
    void setShortcut(const std::optional<Shortcut>& shortcut);
    std::optional<Shortcut> standard() const { return m_standard; }
    void setStandard(const std::optional<Shortcut>& standard);
    bool isTaken() const { return m_isTaken; }
    void setIsTaken(bool taken);

    bool recording() const { return m_recording; }
    QString problem() const { return m_problem; }
    QString label() const;
    QString message() const;
    bool outlined() const { return m_isTaken && !m_recording; }
    bool showsReset() const;
    QString resetToolTip() const;
    QString toolTip() const;

    // A click on the capsule: stops while listening, starts otherwise.
    Q_INVOKABLE void click();
    // Puts the standard shortcut back.
    Q_INVOKABLE void reset();
    // Ends listening; safe at any time. The last message stays.
    Q_INVOKABLE void stop();
    // One key press while listening.
    void handle(const QKeyEvent& event);

    // Why the recorder itself refuses a combination: it needs Ctrl, Alt or Super (none: the press
    // made no shortcut), or the desktop keeps it for itself. Nothing when it may go to the caller.
    static std::optional<QString> ownRefusal(const std::optional<Shortcut>& candidate);
    // Whether the desktops keep the combination for themselves.
    static bool isReserved(const Shortcut& shortcut);

    static QVariant toVariant(const std::optional<Shortcut>& shortcut);
    // Nothing for null, undefined or a map without a whole key code, modifiers and key.
    static std::optional<Shortcut> fromVariant(const QVariant& value);

Q_SIGNALS:
    void changed();
    // The shortcut to store: the accepted one, the standard one, or null (off).
    void edited(const QVariant& shortcut);
    // Told true once when listening starts and false once when it ends.
    void recordingToggled(bool isRecording);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start();
    void write(const std::optional<Shortcut>& shortcut);
    void setProblem(const QString& problem);

    QVariant shortcutValue() const { return toVariant(m_shortcut); }
    void setShortcutValue(const QVariant& value) { setShortcut(fromVariant(value)); }
    QVariant standardValue() const { return toVariant(m_standard); }
    void setStandardValue(const QVariant& value) { setStandard(fromVariant(value)); }
    QJSValue refuseFunction() const { return m_refuse; }
    void setRefuseFunction(const QJSValue& function);

    std::optional<Shortcut> m_shortcut;
    std::optional<Shortcut> m_standard;
    bool m_isTaken = false;
    QJSValue m_refuse;
    bool m_recording = false;
    bool m_listening = false; // the application's key presses come here
    QString m_problem;
    QMetaObject::Connection m_focusWatch;
};
