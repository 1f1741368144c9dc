#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// An item that wraps what it shows: its implicit size is the extent of its children, as
// `childrenRect` gives it, followed as they move and resize. Where the view gives it an implicit
// width or height of its own, that one stands: the first change of it this item didn't make
// hands it to the view for good.
class WrapperItem : public QQuickItem {
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit WrapperItem(QQuickItem* parent = nullptr);

protected:
    void componentComplete() override;

private:
    void followChildren();

    bool m_sizing = false; // the implicit size changing is this item's own doing
    bool m_viewsWidth = false;
    bool m_viewsHeight = false;
};
