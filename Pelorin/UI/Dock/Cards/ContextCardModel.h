#pragma once

#include "Pelorin/UI/Dock/Cards/DockCardModel.h"

#include "Pelorin/Core/ModeContext.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AppDirectory;
class Clock;
class DockViewModel;
class Workspace;

// What the context card shows of the offer to bring a mode's things back: where the user left
// off and when, the language model's note, the icons of the mode's remembered apps and a line on
// what would come back; coloured after the mode being entered. In the dock's card slot it reads
// the dock's context memory; a card made for one offer (`cardKey`) keeps showing it while it
// leaves, and reports hovering only while its offer is the one held. Main thread only.
class ContextCardModel : public DockCardModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isShown READ isShown NOTIFY changed)
    // The card's identity: a new offer is a new card.
    Q_PROPERTY(QString cardID READ cardID NOTIFY changed)
    // "Where you left <mode> · <when>", worked out when read.
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(bool hasNote READ hasNote NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY changed)
    // The icons of the first five remembered apps that have one.
    Q_PROPERTY(QStringList iconSources READ iconSources NOTIFY changed)
    Q_PROPERTY(QColor tint READ tint NOTIFY changed)
    // The top of the "Restore" button's gradient; its bottom is the tint.
    Q_PROPERTY(QColor restoreTop READ restoreTop NOTIFY changed)
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY hoveredChanged)

public:
    static constexpr int maxIcons = 5;

    // For the card slot: the context memory, apps and clock come from the dock it is given.
    explicit ContextCardModel(QObject* parent = nullptr);
    ContextCardModel(ModeContext& context, Workspace& workspace, AppDirectory& apps, Clock& clock,
                     QObject* parent = nullptr);
    ~ContextCardModel() override;

    bool isShown() const;
    bool wanted() const override { return isShown(); }
    QString wantedKey() const override { return cardID(); }
    QString cardID() const;
    QString heading() const;
    QString note() const;
    bool hasNote() const;
    QString summary() const;
    QString accessibleName() const;
    QStringList iconSources() const;
    QColor tint() const;
    QColor restoreTop() const;
    bool hovered() const;
    void setHovered(bool hovered);

    // "Restore" and "Not now".
    Q_INVOKABLE void restorePressed();
    Q_INVOKABLE void notNowPressed();

    // The line on what the offer brings back: the missing documents' file names, the missing
    // apps that open no document (named by `appName`), and the pages, each part left out when
    // empty, joined with " · ".
    static QString summary(const ModeContext::Offer& offer,
                           const std::function<QString(const QString&)>& appName);

Q_SIGNALS:
    void hoveredChanged();

private:
    bool isOwnOffer() const;
    void attach(DockViewModel* dock) override;
    // Reads these parts (none: nothing).
    void use(ModeContext* context, Workspace* workspace, AppDirectory* apps, Clock* clock);
    void refresh() override;
    QString appName(const QString& bundleID) const;

    QPointer<ModeContext> m_context;
    Workspace* m_workspace = nullptr;
    AppDirectory* m_apps = nullptr;
    Clock* m_clock = nullptr;
    // What the card shows: its offer, kept while the card leaves.
    std::optional<ModeContext::Offer> m_shown;
};
