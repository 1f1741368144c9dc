#pragma once

#include "Pelorin/Platform/UrlOpener.h"

#include <QList>

// Records the addresses it is asked to open.
class FakeUrlOpener final : public UrlOpener {
public:
    void open(const QUrl& url) override { opened.append(url); }

    QList<QUrl> opened;
};
