/*
 * Decides which note links may open on a click, and turns what the user types into the link prompt
 * into a stored address. Typed text gains a scheme and is parsed strictly. It must then pass the
 * same click test, plus a host or mail shape check, before it is returned.
 */
#include "notes/link_address.h"

#include <QRegularExpression>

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

std::optional<QString> linkAddressFromTyped(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return QString();
    static const QRegularExpression space(QStringLiteral("\\s"));
    // A scheme is followed by anything but a digit: "localhost:3000" is a host and a port.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?![0-9])"));
    static const QRegularExpression mail(QStringLiteral("^[^@/:?#]+@[^@/:?#]+\\.[^@/:?#.][^@/:?#]*$"));
    // Whitespace anywhere inside refuses the whole text rather than being encoded.
    if (text.contains(space))
        return std::nullopt;
    QString address = text;
    if (!scheme.match(text).hasMatch())
        address =
            (mail.match(text).hasMatch() ? QStringLiteral("mailto:") : QStringLiteral("https://")) + text;

    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || !opensOnClick(url))
        return std::nullopt;
    if (url.scheme().compare(u"mailto", Qt::CaseInsensitive) == 0)
        return mail.match(url.path()).hasMatch() ? std::optional(address) : std::nullopt;
    const QString host = url.host();
    const bool named = host.contains(QLatin1Char('.')) && !host.startsWith(QLatin1Char('.')) &&
                       !host.endsWith(QLatin1Char('.'));
    if (!named && host != u"localhost" && !host.contains(QLatin1Char(':')))
        return std::nullopt;
    return address;
}

QString notOpenedText(const QString &address)
{
    return address + QStringLiteral("\nNot opened: only web and mail links open from notes.");
}

} // namespace quorvel
