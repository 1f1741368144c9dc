#pragma once

#include "Pelorin/Platform/UrlOpener.h"

// Opens addresses with the desktop's default application for them, through GIO.
class GioUrlOpener final : public UrlOpener {
public:
    void open(const QUrl& url) override;
};
