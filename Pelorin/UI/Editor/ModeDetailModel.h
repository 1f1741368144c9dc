#pragma once

#include "Pelorin/Models/Mode.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "Pelorin/UI/Editor/ModeEditorPart.h"
class ModeEngine;
class Workspace;

// The form of one mode in the "Modes" window, named by its id: its name, symbol, colour, entry
// delay, daily budget, apps, sites and widgets. It keeps no copy of the mode: each read looks it
// up in the engine (a placeholder when no mode has the id) and each change writes the whole mode
// back through the engine at once, which drops edits of a mode it doesn't hold. Main thread only.
class ModeDetailModel : public ModeEditorPart {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString modeID READ modeID WRITE setModeID NOTIFY modeChanged)

    Q_PROPERTY(QString name READ name WRITE setName NOTIFY modeChanged)
    Q_PROPERTY(QString title READ title NOTIFY modeChanged)
    Q_PROPERTY(QString symbol READ symbol WRITE setSymbol NOTIFY modeChanged)
    Q_PROPERTY(QString tint READ tint WRITE setTint NOTIFY modeChanged)
    Q_PROPERTY(QColor color READ color NOTIFY modeChanged)
    Q_PROPERTY(double entryDelay READ entryDelay WRITE setEntryDelay NOTIFY modeChanged)
    Q_PROPERTY(QString entryDelayText READ entryDelayText NOTIFY modeChanged)
    // The index of the stored budget among `budgets`; -1 when it is none of them.
    Q_PROPERTY(int budgetIndex READ budgetIndex WRITE setBudgetIndex NOTIFY modeChanged)
    // The installed apps of the mode, in its order: bundleID, name, icon (an image URL, empty
    // when the app has none).
    Q_PROPERTY(QVariantList apps READ apps NOTIFY appsChanged)
    Q_PROPERTY(QStringList sites READ sites NOTIFY modeChanged)
    // The mode's widgets in dock order: kind, title, symbol, size (index into the sizes).
    Q_PROPERTY(QVariantList widgets READ widgets NOTIFY modeChanged)
    // What is being typed into the sites' field.
    Q_PROPERTY(QString newSite READ newSite WRITE setNewSite NOTIFY newSiteChanged)
    Q_PROPERTY(bool canAddSite READ canAddSite NOTIFY newSiteChanged)

    // The fixed choices: tints (name, title, color), budgets (titles), sizes (titles).
    Q_PROPERTY(QVariantList tints READ tints CONSTANT)
    Q_PROPERTY(QStringList budgets READ budgetTitles CONSTANT)
    Q_PROPERTY(QStringList sizes READ sizeTitles CONSTANT)
    Q_PROPERTY(QStringList symbols READ symbols CONSTANT)

public:
    explicit ModeDetailModel(QObject* parent = nullptr);
    ModeDetailModel(ModeEngine& engine, Workspace& workspace, const QString& modeID,
                    QObject* parent = nullptr);

    const QString& modeID() const { return m_modeID; }
    void setModeID(const QString& modeID);

    // The mode as stored, or the placeholder for an id that no mode has.
    Mode mode() const;

    QString name() const { return mode().name; }
    void setName(const QString& name);
    QString title() const;
    QString symbol() const { return mode().symbol; }
    void setSymbol(const QString& symbol);
    QString tint() const { return mode().tint.rawValue(); }
    void setTint(const QString& rawValue);
    QColor color() const { return mode().tint.color(); }
    double entryDelay() const { return mode().entryDelay; }
    void setEntryDelay(double seconds);
    QString entryDelayText() const { return entryDelayText(entryDelay()); }
    int budgetIndex() const { return budgetIndex(mode().dailyBudget); }
    void setBudgetIndex(int index);
    QVariantList apps() const;
    QStringList sites() const { return mode().sites; }
    QVariantList widgets() const;
    const QString& newSite() const { return m_newSite; }
    void setNewSite(const QString& text);
    bool canAddSite() const { return domain(m_newSite).has_value(); }

    static QVariantList tints();
    static QStringList budgetTitles();
    static QStringList sizeTitles();
    // The symbols the grid offers: the modes' symbols that have a glyph to draw them.
    static QStringList symbols();

    // The form's rules.
    // The host that typed text names as a site: Mode::siteHost, and it must hold a dot.
    static std::optional<QString> domain(const QString& text);
    // "None" for exactly 0, else the whole seconds (cut toward zero) and " s".
    static QString entryDelayText(double seconds);
    // The slider's value as stored: in steps of 5 s from 0 to 60.
    static double entryDelayStep(double value);
    // The daily budgets offered, in minutes; 0 is "None".
    static const QList<int>& budgetMinutes();
    static int budgetIndex(double seconds);
    // The desktop ids of the dropped files that are desktop entries ("….desktop", the extension
    // in lower case), in order, each once; a file in an applications folder's subfolder takes
    // the subfolder as a prefix, as the desktop names it ("kde/okular.desktop" is "kde-okular").
    static QStringList droppedApps(const QList<QUrl>& urls);

    // Adds the host of `newSite` unless the mode has it; empties the field when it was added.
    Q_INVOKABLE void addSite();
    Q_INVOKABLE void removeSite(const QString& host);
    Q_INVOKABLE void removeApp(const QString& bundleID);
    // A list move among the installed apps shown; the missing ones follow them in their order.
    Q_INVOKABLE void moveApp(int from, int toOffset);
    // Sets the size of the mode's first widget of `kind` as it is stored now; nothing when the
    // mode has none of that kind.
    Q_INVOKABLE void setWidgetSize(const QString& kind, int sizeIndex);
    Q_INVOKABLE void removeWidget(const QString& kind);
    Q_INVOKABLE void moveWidget(int from, int toOffset);
    // The slider moved.
    Q_INVOKABLE void slideEntryDelay(double value) { setEntryDelay(entryDelayStep(value)); }
    // Adds the installed apps among the dropped files; whether any desktop entry was dropped
    // that names an installed app (also when the mode holds them all already).
    Q_INVOKABLE bool drop(const QList<QUrl>& urls);
    Q_INVOKABLE void openGallery();

Q_SIGNALS:
    void modeChanged();
    void appsChanged();
    void newSiteChanged();

private:
    void follow() override;
    void write(const Mode& mode);
    QStringList installedApps(const Mode& mode) const;

    QString m_modeID;
    QString m_newSite;
};
