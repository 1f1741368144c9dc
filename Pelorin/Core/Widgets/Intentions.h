#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

// What the user means to finish in each mode, and what was finished today. Main thread only.
class Intentions final : public QObject {
    Q_OBJECT

public:
    // A finished intention.
    struct Done {
        QString text;
        QString mode; // the name (not the id) of the mode it was finished in
        QDateTime at;
        bool operator==(const Done&) const = default;
    };

    explicit Intentions(QObject* parent = nullptr);
    ~Intentions() override;

    // The intentions finished during the current calendar day, oldest first.
    QList<Done> doneToday() const;
};
