#pragma once

#include <QList>
#include <QRasterWindow>
#include <QRect>
#include <QString>

#include <functional>

class QEventLoop;

// A small alert of its own window, painted by hand: an icon, a bold title, the message wrapped
// to the window's width, an optional "Show Details…" text, and a row of buttons. It opens on
// the screen the pointer is on, raised and focused. Return chooses the focused button (the
// default one until Tab moves the focus), Escape and closing the window choose the cancel
// button, Ctrl+C copies the texts. The answer comes once: the number of the button chosen.
class AlertWindow : public QRasterWindow {
    Q_OBJECT

public:
    enum class Icon { information, warning };
    // accept: a yes (the default button unless another is named); reject: the cancel button,
    // also the answer of Escape and of closing the window; destructive: a yes that destroys
    // something, drawn in red; action: something beside the question, such as copying a text.
    enum class Role { accept, reject, destructive, action };

    struct Button {
        QString text;
        Role role = Role::accept;
        bool operator==(const Button&) const = default;
    };

    // Where everything sits, in the window's coordinates.
    struct Layout {
        QSize size;
        QRect icon;
        QRect text;
        // The informative text's box; the text scrolls inside it when the window would not fit
        // the screen.
        QRect informativeText;
        int informativeHeight = 0;
        // The details box, empty while the details are hidden.
        QRect details;
        int detailsHeight = 0;
        // The buttons in the order added, then the details button when there are details.
        QList<QRect> buttons;
        // The widest line the text and the informative text were broken into.
        int widestLine = 0;
    };

    // No answer: the alert was closed while it had no cancel button.
    static constexpr int noButton = -1;

    explicit AlertWindow(QWindow* transientParent = nullptr);
    ~AlertWindow() override;

    void setIcon(Icon icon);
    // The bold first line (the window's own title stays the program's name unless set).
    void setText(const QString& text);
    // The message under it, wrapped; paragraphs are separated by line breaks.
    void setInformativeText(const QString& text);
    // A long text (a report) shown in a scrolling box under "Show Details…".
    void setDetails(const QString& details);
    // Adds a button; its number, counting from 0, is the answer when it is chosen.
    int addButton(const QString& text, Role role);
    // The button Return chooses; without one, the first accept or destructive button.
    void setDefaultButton(int button);
    // The answer of Escape and of closing; without one, see cancelButton().
    void setCancelButton(int button);

    // Shows the alert and answers through `done` once, later; the alert deletes itself then.
    void open(std::function<void(int button)> done = {});
    // Shows the alert application-modal and waits for the answer in a local event loop: for the
    // few callers that cannot go on without it. Not for an alert that open() showed.
    int exec();

    QString text() const { return m_text; }
    QString informativeText() const { return m_informativeText; }
    QString details() const { return m_details; }
    Icon icon() const { return m_icon; }
    const QList<Button>& buttons() const { return m_buttons; }
    int defaultButton() const;
    // The answer of Escape and of closing: the button set, else the first reject button, else
    // the only button when there is one, else noButton.
    int cancelButton() const;
    bool detailsShown() const { return m_detailsShown; }
    void setDetailsShown(bool shown);
    bool answered() const { return m_answered; }
    const Layout& layout() const { return m_layout; }

    // The alerts shown and not yet answered, the newest last (tests find theirs here).
    static QList<AlertWindow*> openAlerts();

    // The texts of the details button, shown and hidden.
    static QString showDetailsText();
    static QString hideDetailsText();

Q_SIGNALS:
    void answeredWith(int button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void present();
    void answer(int button);
    void relayout();
    int buttonAt(const QPoint& point) const;
    int detailsButton() const { return m_details.isEmpty() ? noButton : int(m_buttons.size()); }
    int slotCount() const { return int(m_buttons.size()) + (m_details.isEmpty() ? 0 : 1); }
    QString slotText(int slot) const;
    void activate(int slot);
    void scrollBy(int pixels, const QPoint& at);
    void moveFocus(int step);
    bool m_focusShown = false;

    Icon m_icon = Icon::information;
    QString m_text;
    QString m_informativeText;
    QString m_details;
    QList<Button> m_buttons;
    int m_default = noButton;
    int m_cancel = noButton;
    int m_focus = noButton;
    int m_hovered = noButton;
    int m_pressed = noButton;
    int m_informativeScroll = 0;
    int m_detailsScroll = 0;
    bool m_detailsShown = false;
    bool m_answered = false;
    bool m_deleteWhenAnswered = false;
    int m_chosen = noButton;
    QEventLoop* m_loop = nullptr;
    std::function<void(int)> m_done;
    Layout m_layout;
    // The slots (buttons, then the details button) from left to right: the order of Tab.
    QList<int> m_order;
};
