#pragma once

#include "Pelorin/UI/Widgets/CardShellModel.h"

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;

// The item a card shell is drawn in, and what the card offers besides the pointer: to assistive
// tools, one button named by its tooltip whose actions are a click, "Show Details" and the
// context menu; to the keyboard, the context menu on the Menu key and Shift+F10 while the card
// holds the focus. A preview in the widget gallery offers none of them. Main thread only.
class CardShellItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The card's tooltip and accessible name.
    Q_PROPERTY(QString help READ help WRITE setHelp NOTIFY helpChanged)
    // What the face shows, in words, for assistive tools; none: the name says it all.
    Q_PROPERTY(QString summary READ summary WRITE setSummary NOTIFY summaryChanged)
    // What decides the card's measures and menu.
    Q_PROPERTY(
        CardShellModel* shellModel READ shellModel WRITE setShellModel NOTIFY shellModelChanged)

public:
    explicit CardShellItem(QQuickItem* parent = nullptr);

    QString help() const { return m_help; }
    void setHelp(const QString& help);
    QString summary() const { return m_summary; }
    void setSummary(const QString& summary);
    CardShellModel* shellModel() const { return m_model; }
    void setShellModel(CardShellModel* model);

    // Whether the card takes clicks, keys and assistive tools' actions: not as a preview.
    bool isActionable() const;
    // Does what a click on the card does.
    void press();
    void showDetails();
    // Opens the context menu at the card.
    Q_INVOKABLE void showMenu();
    // Whether a key press asks for the context menu.
    static bool opensMenu(const QKeyEvent& event);

Q_SIGNALS:
    void helpChanged();
    void summaryChanged();
    void shellModelChanged();
    // A click on the card, from elsewhere than the pointer: the view does what a click does.
    void activated();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_help;
    QString m_summary;
    QPointer<CardShellModel> m_model;
};
