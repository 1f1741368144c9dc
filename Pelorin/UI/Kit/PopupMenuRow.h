#pragma once

#include <QList>
#include <QString>

#include <functional>

// One row of a PopupMenu: a command, a submenu, a separator line or a section heading.
struct PopupMenuRow {
    enum class Kind { item, submenu, separator, heading };
    Kind kind = Kind::item;
    QString title;    // shown on one line as it reads: "&" is no mnemonic
    QString shortcut; // right-aligned beside the title ("Ctrl+Q"); empty: none
    QString symbol;   // a system symbol drawn before the title; empty: none
    bool checked = false;
    bool enabled = true;
    QList<PopupMenuRow> children; // a submenu's rows
    std::function<void()> action;
    // What the row shows and does while Alt is held; empty: the same as without it.
    QString alternateTitle;
    std::function<void()> alternateAction;

    // Whether the pointer and the keys can choose the row.
    bool isSelectable() const { return enabled && (kind == Kind::item || kind == Kind::submenu); }

    static PopupMenuRow separator()
    {
        PopupMenuRow row;
        row.kind = Kind::separator;
        return row;
    }

    // The menu's rows for a menu model's own rows, whose kinds include `separator` and `submenu`
    // (with `children`): each row's entry has its kind (an item unless a separator or a submenu)
    // and a submenu's rows, nested ones too; `fill(row, entry)` then sets the rest.
    template <typename Row, typename Fill>
    static QList<PopupMenuRow> from(const QList<Row>& rows, const Fill& fill)
    {
        QList<PopupMenuRow> shown;
        shown.reserve(rows.size());
        for (const Row& row : rows) {
            PopupMenuRow entry;
            if (row.kind == Row::Kind::separator) {
                entry.kind = Kind::separator;
            } else if (row.kind == Row::Kind::submenu) {
                entry.kind = Kind::submenu;
                entry.children = from(row.children, fill);
            }
            fill(row, entry);
            shown.append(std::move(entry));
        }
        return shown;
    }
};
