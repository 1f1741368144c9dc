#pragma once

#include "Pelorin/Core/Classifier.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Kit/PopupMenu.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ModeEngine;

// What the dock's verdict chip shows of the classifier's judgement of the front subject, and its
// menu of corrections: its form (a spinner while classifying; a label alone for a rule's verdict;
// a label that opens the corrections for the model's or the user's), the label's symbol, text and
// colour, and the texts beside it. A correction goes to the dock's `correctFront`. Main thread
// only.
class VerdictChipModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DockViewModel* dock READ dock WRITE setDock NOTIFY dockChanged)
    // "none" (no judgement), "classifying", "label" (a rule's verdict) or "menu".
    Q_PROPERTY(QString form READ form NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString what READ what NOTIFY changed)
    // The label's colour: the mode's tint, or the secondary colour for no mode and unsure ones.
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    // The text's colour: the primary colour where the label's is the secondary one.
    Q_PROPERTY(QColor textColor READ textColor NOTIFY changed)
    Q_PROPERTY(QColor primary READ primary NOTIFY changed)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY changed)
    // On a side dock, where the label is its symbol alone: the text and what it says.
    Q_PROPERTY(QString sideToolTip READ sideToolTip NOTIFY changed)

public:
    // A label's face for one verdict; no tint: the secondary colour.
    struct Label {
        QString symbol;
        QString text;
        std::optional<QColor> tint;
        bool operator==(const Label&) const = default;
    };
    // One entry of the corrections menu.
    struct Row {
        enum class Kind { title, button, separator };
        Kind kind = Kind::button;
        QString title;
        QString symbol;
        // The mode a button says the subject is in; none: no mode. The current mode's button
        // answers the mode that is current when it is chosen.
        std::optional<QString> modeID;
        bool isCurrent = false;
        bool operator==(const Row&) const = default;
    };

    explicit VerdictChipModel(QObject* parent = nullptr);
    ~VerdictChipModel() override;

    DockViewModel* dock() const { return m_dock; }
    void setDock(DockViewModel* dock);

    QString form() const;
    QString symbol() const { return m_label.symbol; }
    QString text() const { return m_label.text; }
    QString what() const;
    QColor color() const;
    QColor textColor() const;
    // Whether the words take the mode's colour (a verdict for a mode), not the bar's ink.
    bool tinted() const { return m_label.tint.has_value(); }
    QColor primary() const;
    QColor secondary() const;
    QString sideToolTip() const;

    // The face of `verdict` with the engine's modes as they are.
    static Label label(const Classifier::Verdict& verdict, const ModeEngine& engine);
    // The corrections offered for `subject`: its name as a title, "This fits" the current mode,
    // "This is" each other mode in order, a separator and "Fits no mode".
    static QList<Row> corrections(const Classifier::Subject& subject, const ModeEngine& engine);
    // The subject's name as the chip shows it: an app's name, a site's host.
    static QString displayName(const Classifier::Subject& subject);
    // `ink` as a reader can tell it from `ground`: its hue kept, darker on a light ground and
    // lighter on a dark one, until the two stand at least 4.5 to 1 apart.
    static QColor readable(const QColor& ink, const QColor& ground);
    // How far apart two opaque colours stand to the eye, from 1 (the same) to 21 (black, white).
    static double contrast(const QColor& a, const QColor& b);

    // The rows for the front subject now; empty without a judgement.
    QList<Row> rows() const;
    // Does what the row at `index` of `rows()` does.
    void choose(int index);
    // Shows the corrections below the pointer, as a menu window of its own.
    Q_INVOKABLE void popup();
    PopupMenu* menu() const { return m_menu; }

Q_SIGNALS:
    void dockChanged();
    void changed();

private:
    void refresh();
    void correct(const Row& row);

    QPointer<DockViewModel> m_dock;
    Label m_label;
    QPointer<PopupMenu> m_menu;
};
