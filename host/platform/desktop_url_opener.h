#pragma once

#include "quorvel/toolkit/plugins.h"

namespace quorvel::host {

// Opens URLs with the desktop's default handler (xdg-open and friends).
class DesktopUrlOpener final : public toolkit::UrlOpener {
public:
    bool canOpen(const QUrl &url) const override;
    bool open(const QUrl &url) override;
};

} // namespace quorvel::host
