#pragma once

#include "Pelorin/Core/Workspace.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "Pelorin/UI/Editor/ModeEditorPart.h"
class ModeEngine;

// The sheet that puts installed apps into a mode or takes them out: every installed app by name,
// filtered by the search text, each marked when the mode holds it; a click toggles it and is
// stored at once. Main thread only.
class AppPickerModel : public ModeEditorPart {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString modeID READ modeID WRITE setModeID NOTIFY appsChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    // The matching apps: bundleID, name, icon (an image URL, empty when none), member.
    Q_PROPERTY(QVariantList apps READ apps NOTIFY appsChanged)
    // The mode's colour (graphite when the mode is gone).
    Q_PROPERTY(QColor color READ color NOTIFY appsChanged)

public:
    explicit AppPickerModel(QObject* parent = nullptr);
    AppPickerModel(ModeEngine& engine, Workspace& workspace, const QString& modeID,
                   QObject* parent = nullptr);

    const QString& modeID() const { return m_modeID; }
    void setModeID(const QString& modeID);
    const QString& search() const { return m_search; }
    void setSearch(const QString& search);
    QVariantList apps() const;
    QColor color() const;

    // The apps whose name holds `search` in any case, in their order; all of them for an empty
    // search. The text is taken as typed: blanks count.
    static QList<Workspace::InstalledApp> matching(const QList<Workspace::InstalledApp>& apps,
                                                   const QString& search);

    // Takes the app out of the mode when the mode holds it (every copy), else appends it;
    // nothing when the mode is gone.
    Q_INVOKABLE void toggle(const QString& bundleID);

Q_SIGNALS:
    void searchChanged();
    void appsChanged();

private:
    void follow() override;

    QString m_modeID;
    QString m_search;
};
