#pragma once

#include "Pelorin/Platform/ScreenSource.h"

#include <QList>

#include <memory>

class QScreen;

// The displays Qt knows, the primary one first, and the pointer. Reduce Motion follows the
// desktop's "enable animations" setting where the desktop has one.
class QtScreenSource final : public ScreenSource {
    Q_OBJECT
public:
    explicit QtScreenSource(QObject* parent = nullptr);
    ~QtScreenSource() override;

    QList<ScreenInfo> screens() const override;
    QPointF pointer() const override;
    bool reduceMotion() const override;

private:
    void follow(QScreen* screen);
    void refresh();
    static QList<ScreenInfo> read();

    QList<ScreenInfo> m_screens;

    struct Animations;
    std::unique_ptr<Animations> m_animations;
};
