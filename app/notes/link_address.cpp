#include "notes/link_address.h"

namespace quorvel {

bool opensOnClick(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https")
        return !url.host().isEmpty();
    if (scheme == u"mailto")
        return !url.path().isEmpty();
    return false;
}

bool opensOnClick(const QString &address)
{
    return opensOnClick(QUrl(address.trimmed(), QUrl::TolerantMode));
}

QString notOpenedText(const QString &address)
{
    return address + QStringLiteral("\nNot opened: only web and mail links open from notes.");
}

} // namespace quorvel
