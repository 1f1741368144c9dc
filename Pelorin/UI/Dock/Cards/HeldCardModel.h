#pragma once

#include "Pelorin/UI/Dock/Cards/DockCardModel.h"

#include "Pelorin/Core/HeldMessages.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AppDirectory;
class DockViewModel;
class Workspace;

// What the held alert card shows of the message let through now: who wrote, what, why, and the
// mode that holds it (whose colour the card takes, never the current mode's), and where "Later"
// and "Go to" and the pointer's hover go. In the dock's card slot it reads the dock's held
// messages; a card made for one alert (`cardKey`, the message's id) keeps showing it while it
// leaves. Every text from the message is plain text. Main thread only.
class HeldCardModel : public DockCardModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isShown READ isShown NOTIFY changed)
    Q_PROPERTY(QString cardID READ cardID NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // " · subtitle · app", each part only when it has text.
    Q_PROPERTY(QString source READ source NOTIFY changed)
    Q_PROPERTY(QString heldFor READ heldFor NOTIFY changed)
    Q_PROPERTY(QString body READ body NOTIFY changed)
    Q_PROPERTY(QString why READ why NOTIFY changed)
    Q_PROPERTY(QString goText READ goText NOTIFY changed)
    Q_PROPERTY(QColor tint READ tint NOTIFY changed)
    Q_PROPERTY(QColor goTop READ goTop NOTIFY changed)
    // The app's icon; empty when it isn't found.
    Q_PROPERTY(QString iconSource READ iconSource NOTIFY changed)
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY hoveredChanged)

public:
    // For the card slot: the source and the apps come from the dock it is given.
    explicit HeldCardModel(QObject* parent = nullptr);
    HeldCardModel(HeldMessages& held, Workspace& workspace, AppDirectory& directory,
                  QObject* parent = nullptr);
    ~HeldCardModel() override;

    // The part after the title: " · " before each of `subtitle` and `appName` that isn't empty.
    static QString sourceSuffix(const QString& subtitle, const QString& appName);
    // "Go to " and the mode's name, with the whole seconds of a wait above 0.
    static QString goText(const QString& modeName, double wait);
    // The app's name as the desktop shows it; its id when it isn't installed.
    static QString appName(Workspace& workspace, AppDirectory& directory, const QString& bundleID);

    bool isShown() const;
    bool wanted() const override { return isShown(); }
    QString wantedKey() const override { return cardID(); }
    QString cardID() const;
    QString title() const;
    QString source() const;
    QString heldFor() const;
    QString body() const;
    QString why() const;
    QString goText() const;
    QColor tint() const;
    QColor goTop() const;
    QString iconSource() const;
    bool hovered() const;
    void setHovered(bool hovered);

    Q_INVOKABLE void laterPressed();
    Q_INVOKABLE void goPressed();

Q_SIGNALS:
    void hoveredChanged();

private:
    bool isOwnAlert() const;
    void attach(DockViewModel* dock) override;
    // Reads these parts (none: nothing).
    void use(HeldMessages* held, Workspace* workspace, AppDirectory* directory);
    void refresh() override;

    QPointer<HeldMessages> m_held;
    Workspace* m_workspace = nullptr;
    AppDirectory* m_directory = nullptr;
    std::optional<HeldMessages::Alert> m_shown;
};
