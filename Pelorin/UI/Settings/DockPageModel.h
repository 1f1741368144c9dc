#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class DockReplacement;
class Preferences;
class WindowPreviews;

// The dock page of the settings window: where the dock sits and how big it is, and the dock's
// behaviour switches. It reads the controller's `preferences`, `dockReplacement` and
// `windowPreviews`; replacing the dock, window previews and the sound preview go through the
// controller's `setReplacesDock`, `setWindowPreviews` and `previewSound`. Every control writes
// straight into the model it shows, and every value is read back from the model, so a change
// refused elsewhere (a cancelled confirmation) shows at once as the old value.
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
    Q_PROPERTY(bool magnify READ magnify WRITE setMagnify NOTIFY changed)
    Q_PROPERTY(bool claudePings READ claudePings WRITE setClaudePings NOTIFY changed)
    Q_PROPERTY(bool tidyOnSwitch READ tidyOnSwitch WRITE setTidyOnSwitch NOTIFY changed)
    Q_PROPERTY(QString breakThrough READ breakThrough WRITE setBreakThrough NOTIFY changed)
    Q_PROPERTY(QString breakThroughPlaceholder READ breakThroughPlaceholder CONSTANT)
    Q_PROPERTY(bool clickToHide READ clickToHide WRITE setClickToHide NOTIFY changed)
    Q_PROPERTY(bool focusGlow READ focusGlow WRITE setFocusGlow NOTIFY changed)
    Q_PROPERTY(bool sounds READ sounds WRITE setSounds NOTIFY changed)
    Q_PROPERTY(bool replacesDock READ replacesDock WRITE setReplacesDock NOTIFY changed)
    Q_PROPERTY(bool canReplaceDock READ canReplaceDock NOTIFY changed)
    // Which other dock the switch keeps hidden, or that there is none.
    Q_PROPERTY(QString replaceDockStatus READ replaceDockStatus NOTIFY changed)
    Q_PROPERTY(bool windowPreviews READ windowPreviews WRITE setWindowPreviews NOTIFY changed)
    Q_PROPERTY(QString windowPreviewsStatus READ windowPreviewsStatus NOTIFY changed)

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
    bool magnify() const;
    void setMagnify(bool on);
    bool claudePings() const;
    void setClaudePings(bool on);
    bool tidyOnSwitch() const;
    void setTidyOnSwitch(bool on);
    QString breakThrough() const;
    // Stored as typed, an empty text too.
    void setBreakThrough(const QString& text);
    static QString breakThroughPlaceholder();
    bool clickToHide() const;
    void setClickToHide(bool on);
    bool focusGlow() const;
    void setFocusGlow(bool on);
    bool sounds() const;
    // Stores the setting; switching sounds on plays the first cue once, so it is heard at once.
    void setSounds(bool on);

    bool replacesDock() const;
    // False while the page has no controller to ask; Pelorin can always be the whole dock.
    bool canReplaceDock() const;
    // Asks the controller; the switch shows the replacement's state, so a refusal springs back.
    Q_INVOKABLE void setReplacesDock(bool on);
    QString replaceDockStatus() const;
    // "Keeps Plank hidden while on" for the docks by their stored names; a text saying there is
    // none for an empty list. Each kind of dock is named once.
    static QString replaceDockStatus(const QStringList& otherDocks);

    bool windowPreviews() const;
    // Asks the controller, which may first explain and ask; the switch shows the model's state.
    Q_INVOKABLE void setWindowPreviews(bool on);
    QString windowPreviewsStatus() const;
    // The status under the window previews switch: only while previews are on and not allowed.
    static QString windowPreviewsStatus(bool isOn, bool isAllowed);

Q_SIGNALS:
    void controllerChanged();
    void changed();

private:
    QPointer<QObject> m_controller;
    QPointer<Preferences> m_preferences;
    QPointer<DockReplacement> m_replacement;
    QPointer<WindowPreviews> m_previews;
    // Asked once per controller: the desktop's docks don't come and go while the page is shown.
    QStringList m_otherDocks;
};
