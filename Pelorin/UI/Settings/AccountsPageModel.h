#pragma once

#include "Pelorin/Core/Widgets/WidgetAccounts.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class PomodoroTimer;

// The timer and accounts page of the settings window: the three lengths of the focus timer and
// one row per web service that takes a key. It reads the controller's `widgets` hub (its timer
// and accounts store). Keys only pass through on their way to the keyring: the page never reads
// one back, and a service shows its key only once the keyring has taken it: saved until a card
// has used it, then working or refused as the service answered.
class AccountsPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* controller READ controller WRITE setController NOTIFY controllerChanged)
    // The steppers of the timer card: title, symbol, tint, key (the length's property on this
    // model), from, to, step, divider.
    Q_PROPERTY(QVariantList timerRows READ timerRows CONSTANT)
    Q_PROPERTY(int workMinutes READ workMinutes WRITE setWorkMinutes NOTIFY timerChanged)
    Q_PROPERTY(
        int shortBreakMinutes READ shortBreakMinutes WRITE setShortBreakMinutes NOTIFY timerChanged)
    Q_PROPERTY(
        int longBreakMinutes READ longBreakMinutes WRITE setLongBreakMinutes NOTIFY timerChanged)
    // The rows of the accounts card, in the services' order: service (stored name), title,
    // symbol, tint, fieldLabel, placeholder, divider.
    Q_PROPERTY(QVariantList serviceRows READ serviceRows CONSTANT)
    // Stored names of the services whose key the keyring holds.
    Q_PROPERTY(QStringList connected READ connected NOTIFY accountsChanged)
    // Stored names of the services with a save or removal on its way to the keyring.
    Q_PROPERTY(QStringList busy READ busy NOTIFY accountsChanged)
    // Service stored name → the text of its last failure, until its next save or removal.
    Q_PROPERTY(QVariantMap errors READ errors NOTIFY accountsChanged)
    // Service stored name of a saved key → what is known of it: { text, symbol, tone } with
    // tone "green" (the service answered with it), "secondary" (not checked yet) or "red"
    // (the service refused it).
    Q_PROPERTY(QVariantMap keyStates READ keyStates NOTIFY accountsChanged)
    // The keyring's trouble and the way out; empty while it can be read.
    Q_PROPERTY(QString keyringText READ keyringText NOTIFY accountsChanged)

public:
    using Service = WidgetAccounts::Service;

    explicit AccountsPageModel(QObject* parent = nullptr);

    QObject* controller() const { return m_controller; }
    void setController(QObject* controller);

    static QVariantList timerRows();
    static QVariantList serviceRows();
    // The text shown in the key field while it is empty.
    static QString placeholder(Service service);
    // A stepper's next value: one step up or down, held within from…to.
    Q_INVOKABLE static int stepped(int value, int step, int from, int to, bool up);
    // Whether "Save" is on: something is left after removing spaces and tabs at both ends (the
    // store itself also drops line breaks, so a key of line breaks alone stores nothing).
    Q_INVOKABLE static bool canSave(const QString& key);
    static QString saveFailedText();
    static QString removeFailedText();
    static QString keyringUnreadableText();
    // The label of a saved key in `state`.
    static QVariantMap keyStateLabel(WidgetAccounts::KeyState state);

    int workMinutes() const;
    void setWorkMinutes(int minutes);
    int shortBreakMinutes() const;
    void setShortBreakMinutes(int minutes);
    int longBreakMinutes() const;
    void setLongBreakMinutes(int minutes);

    QStringList connected() const;
    QStringList busy() const;
    QVariantMap errors() const { return m_errors; }
    QVariantMap keyStates() const;
    QString keyringText() const;

    // Hands the key to the store; the page empties its field afterwards in every case.
    Q_INVOKABLE void save(const QString& service, const QString& key);
    Q_INVOKABLE void remove(const QString& service);
    // Opens the service's page for making a key in the default browser.
    Q_INVOKABLE void openKeyPage(const QString& service);
    // Reads the keyring again, after the user unlocked it.
    Q_INVOKABLE void retryKeyring();

Q_SIGNALS:
    void controllerChanged();
    void timerChanged();
    void accountsChanged();

private:
    void connectedDidChange();
    void failed(Service service, const QString& text);

    QPointer<QObject> m_controller;
    QPointer<PomodoroTimer> m_timer;
    QPointer<WidgetAccounts> m_accounts;
    QSet<Service> m_saving;
    QSet<Service> m_removing;
    QVariantMap m_errors;
};
