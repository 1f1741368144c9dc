#pragma once

#include "Pelorin/Models/Mode.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class BrowserBridge;
class Defaults;
class ExtensionSetup;
class LoginItem;
class ModeEngine;
class Preferences;
class Workspace;

// The first-run flow: a welcome, the choice of the first modes among the templates, the set-up
// of the browser extension (only while a supported browser is installed), and a closing step
// whose finish replaces the modes with the picked ones, sets launch at login and records that
// the onboarding is done. Main thread only.
class OnboardingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")
    Q_PROPERTY(QString step READ step NOTIFY stepChanged)
    Q_PROPERTY(bool showsBack READ showsBack NOTIFY stepChanged)
    Q_PROPERTY(QString forwardTitle READ forwardTitle NOTIFY stepChanged)
    Q_PROPERTY(bool forwardEnabled READ forwardEnabled NOTIFY forwardEnabledChanged)
    // One map per template, in template order: id, name, symbol, color, badge (the mode key its
    // place will have, "Super+Alt+1"; empty when not picked or without a key), picked, icons
    // (image URLs of at most five installed apps), more ("+2"). Announced again when the picks
    // change and when the installed apps have been read.
    Q_PROPERTY(QVariantList templates READ templates NOTIFY templatesChanged)
    // One map per picked mode, in picked order: id, name, symbol, color, badge.
    Q_PROPERTY(QVariantList summary READ summary NOTIFY pickedChanged)
    Q_PROPERTY(bool openAtLogin READ openAtLogin WRITE setOpenAtLogin NOTIFY openAtLoginChanged)
    // The browser step: the two instructions with their buttons' titles (they name the browser
    // to set up), and the name of the first connected browser (empty while none is).
    Q_PROPERTY(QString openStepText READ openStepText NOTIFY browserChanged)
    Q_PROPERTY(QString openStepButton READ openStepButton NOTIFY browserChanged)
    // The step that picks the extension's folder, by the name the folder picker shows.
    Q_PROPERTY(QString pickStepText READ pickStepText CONSTANT)
    Q_PROPERTY(QString connectedBrowser READ connectedBrowser NOTIFY connectedChanged)

public:
    OnboardingModel(ModeEngine& engine, Workspace& workspace, LoginItem& loginItem,
                    BrowserBridge& bridge, ExtensionSetup& setup, Defaults& defaults,
                    const Preferences& preferences, QObject* parent = nullptr);

    // "welcome", "modes", "browser" or "done".
    QString step() const { return m_step; }
    // The steps in their order, as they are now: "browser" only while a supported browser is
    // installed.
    QStringList steps() const;
    bool showsBack() const { return m_step != QLatin1String("welcome"); }
    QString forwardTitle() const;
    bool forwardEnabled() const;
    QVariantList templates() const;
    QVariantList summary() const;
    QString openStepText() const;
    QString openStepButton() const;
    QString pickStepText() const;
    QString connectedBrowser() const;
    bool openAtLogin() const { return m_openAtLogin; }
    void setOpenAtLogin(bool on);

    // Template ids in the order they were picked; the starter templates at first.
    const QStringList& picked() const { return m_picked; }
    // The picked templates in picked order, each with only its installed apps.
    QList<Mode> pickedModes() const;

    // Called last by `finish`; unset: nothing.
    std::function<void()> onFinish;

    // Removes a picked template, or picks it after the others.
    Q_INVOKABLE void toggle(const QString& templateID);
    // Moves by `offset` steps; nothing beyond the first or last.
    Q_INVOKABLE void go(int offset);
    // The footer's forward button: the next step, or finishing on the last.
    Q_INVOKABLE void forward();
    // The browser step's buttons: the browser opened with its extensions page's address on the
    // clipboard, and the extension's folder shown.
    Q_INVOKABLE void openExtensionsPage();
    Q_INVOKABLE void showExtensionFolder();
    // Replaces the modes with the picked ones, sets launch at login, stores "onboardingDone" and
    // calls `onFinish`. Runs once; nothing while no template is picked.
    Q_INVOKABLE void finish();

Q_SIGNALS:
    void stepChanged();
    void forwardEnabledChanged();
    void pickedChanged();
    void templatesChanged();
    void openAtLoginChanged();
    void browserChanged();
    void connectedChanged();

private:
    QString badge(int position) const;
    // Sets the step, announcing what follows from it.
    void setStep(const QString& step);

    ModeEngine& m_engine;
    Workspace& m_workspace;
    LoginItem& m_loginItem;
    Defaults& m_defaults;
    BrowserBridge& m_bridge;
    ExtensionSetup& m_setup;
    const Preferences& m_preferences;
    QString m_step;
    QStringList m_picked;
    bool m_openAtLogin = true;
    bool m_finished = false;
};
