#include "platform/desktop_url_opener.h"

#include <QDesktopServices>
#include <QStandardPaths>

namespace quorvel::host {

bool DesktopUrlOpener::canOpen(const QUrl &url) const
{
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    // Without a desktop launcher nothing can handle the URL.
    return !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
}

bool DesktopUrlOpener::open(const QUrl &url)
{
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace quorvel::host
