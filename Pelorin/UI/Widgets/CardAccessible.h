#pragma once

#include "Pelorin/UI/Kit/ItemAccessible.h"

#include <QAccessibleActionInterface>

class CardShellItem;

// What assistive tools see of a widget card: a button named by the card's tooltip, described by
// what its face shows, holding what its face offers on its own (its buttons), with the actions a
// click, "Show Details" and the context menu. A click may do something else than open the
// details (start the timer, play, run a shortcut), so the details have an action of their own.
// A preview offers no action. Main thread only.
class CardAccessible final : public ItemAccessible, public QAccessibleActionInterface {
public:
    explicit CardAccessible(CardShellItem* card);

    // Lets QAccessible give this interface to every card; once per process is enough.
    static void install();
    // The name of the action that opens the card's details.
    static QString showDetailsAction();

    CardShellItem* card() const;

    QAccessibleInterface* parent() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    QString localizedActionName(const QString& action) const override;
    QString localizedActionDescription(const QString& action) const override;
    QStringList keyBindingsForAction(const QString& action) const override;
    void doAction(const QString& action) override;
};
