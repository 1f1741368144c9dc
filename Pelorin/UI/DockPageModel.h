#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class DockReplacement;
class Preferences;

// The dock page of the settings window: where the dock sits, how big it is, auto-hide and the
// switch that replaces the system dock. It reads the controller's `preferences` and
// `dockReplacement` and asks the controller's `setReplacesDock` to change the replacement.
// Every control writes straight into the model it shows.
class DockPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(QStringList sizeTitles READ sizeTitles CONSTANT)
    Q_PROPERTY(QStringList positionTitles READ positionTitles CONSTANT)
    Q_PROPERTY(QStringList displayTitles READ displayTitles CONSTANT)
    // Indexes into the title lists; -1 while there is no controller.
    Q_PROPERTY(int sizeIndex READ sizeIndex WRITE setSizeIndex NOTIFY changed)
    Q_PROPERTY(int positionIndex READ positionIndex WRITE setPositionIndex NOTIFY changed)
    Q_PROPERTY(int displayIndex READ displayIndex WRITE setDisplayIndex NOTIFY changed)
    Q_PROPERTY(bool autoHide READ autoHide WRITE setAutoHide NOTIFY changed)
    Q_PROPERTY(bool replacesDock READ replacesDock NOTIFY changed)
    Q_PROPERTY(bool canReplaceDock READ canReplaceDock NOTIFY changed)

public:
    explicit DockPageModel(QObject* parent = nullptr);

    QObject* controller() const { return m_controller; }
    void setController(QObject* controller);

    // In the order of the settings' cases.
    static QStringList sizeTitles();
    static QStringList positionTitles();
    static QStringList displayTitles();

    int sizeIndex() const;
    void setSizeIndex(int index);
    int positionIndex() const;
    void setPositionIndex(int index);
    int displayIndex() const;
    void setDisplayIndex(int index);
    bool autoHide() const;
    void setAutoHide(bool on);
    bool replacesDock() const;
    // False while the page has no controller to ask; Pelorin can always be the whole dock.
    bool canReplaceDock() const;
    // Asks the controller; the switch shows the replacement's state, so a refusal springs back.
    Q_INVOKABLE void setReplacesDock(bool on);

Q_SIGNALS:
    void controllerChanged();
    void changed();

private:
    QPointer<QObject> m_controller;
    QPointer<Preferences> m_preferences;
    QPointer<DockReplacement> m_replacement;
};
