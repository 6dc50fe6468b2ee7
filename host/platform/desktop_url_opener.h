#pragma once

#include "quorvel/toolkit/plugins.h"

namespace quorvel::host {

// Opens URLs with the desktop's default handler (xdg-open and friends).
class DesktopUrlOpener final : public toolkit::UrlOpener {
public:
    // Web and file addresses always have xdg-open's own fallbacks; any other scheme (mailto)
    // needs a handler the desktop names as its default, or nothing would open.
    bool canOpen(const QUrl &url) const override;
    bool open(const QUrl &url) override;
};

} // namespace quorvel::host
