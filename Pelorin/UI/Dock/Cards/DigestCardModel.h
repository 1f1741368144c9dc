#pragma once

#include "Pelorin/UI/Dock/Cards/DockCardModel.h"

#include "Pelorin/Core/HeldMessages.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppDirectory;
class DockViewModel;
class Workspace;

// What the digest card shows of what was held during the stretch in one mode: the mode (whose
// colour the card takes), how many were held and how many need the user, the four newest
// messages as rows and a line for the rest; a row opens its message's app, the close button puts
// the digest away. In the dock's card slot it reads the dock's held messages; a card made for one
// digest (`cardKey`) keeps showing it while it leaves. Every text from a message is plain text.
// Main thread only.
class DigestCardModel : public DockCardModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isShown READ isShown NOTIFY changed)
    Q_PROPERTY(QString cardID READ cardID NOTIFY changed)
    Q_PROPERTY(QString header READ header NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(QString urgentText READ urgentText NOTIFY changed)
    // Each shown row: "id", "title", "source", "body", "why", "iconSource", "toolTip",
    // "accessibleName".
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString moreText READ moreText NOTIFY changed)
    Q_PROPERTY(QColor tint READ tint NOTIFY changed)
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY hoveredChanged)

public:
    // Rows shown; the rest are counted on the last line.
    static constexpr qsizetype shownRows = 4;

    explicit DigestCardModel(QObject* parent = nullptr);
    DigestCardModel(HeldMessages& held, Workspace& workspace, AppDirectory& directory,
                    QObject* parent = nullptr);
    ~DigestCardModel() override;

    // "1 message held", or the count and " messages held".
    static QString countText(qsizetype messages);
    // " · 1 needs you", " · 2 need you"; empty for none.
    static QString urgentText(qsizetype urgent);
    // The count beyond the shown rows and where they are; empty when all are shown.
    static QString moreText(qsizetype messages);
    // What a row says to assistive technology; an urgent one (also with an empty reason) ends
    // with ". Time-sensitive: " and its reason.
    static QString rowAccessibleName(const QString& title, const QString& appName,
                                     const QString& body, const std::optional<QString>& why);

    bool isShown() const;
    bool wanted() const override { return isShown(); }
    QString wantedKey() const override { return cardID(); }
    QString cardID() const;
    QString header() const;
    QString countText() const;
    QString urgentText() const;
    QVariantList rows() const;
    QString moreText() const;
    QColor tint() const;
    bool hovered() const;
    void setHovered(bool hovered);

    // A row was clicked: the message of that id.
    Q_INVOKABLE void openPressed(qint64 id);
    Q_INVOKABLE void closePressed();

Q_SIGNALS:
    void hoveredChanged();

private:
    bool isOwnDigest() const;
    void attach(DockViewModel* dock) override;
    // Reads these parts (none: nothing).
    void use(HeldMessages* held, Workspace* workspace, AppDirectory* directory);
    void refresh() override;

    QPointer<HeldMessages> m_held;
    Workspace* m_workspace = nullptr;
    AppDirectory* m_directory = nullptr;
    std::optional<HeldMessages::Digest> m_shown;
};
