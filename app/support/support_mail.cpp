/*
 * Builds the support e-mail as a mailto URL and hands it to the URL opener. The plain helpers
 * (address, platform, subject, body, encoding) feed supportMailUrl. sendSupportEmail first awaits
 * the host's version, then composes the URL and asks the opener, turning a refusal or a failed
 * open into MailLaunchError.
 */
#include "support/support_mail.h"

#include <QByteArray>
#include <QSysInfo>

#include "quorvel/toolkit/plugins.h"

namespace quorvel {

MailLaunchError::MailLaunchError()
    : std::runtime_error("Could not launch email")
{
}

QString supportAddress()
{
    return QStringLiteral(QUORVEL_SUPPORT_EMAIL);
}

QString platformName()
{
    return QSysInfo::kernelType();
}

// The extra exclude set also keeps ! * ' ( ) literal, so a space becomes %20 and a newline %0A.
QString encodeUriComponent(const QString &text)
{
    // toPercentEncoding keeps letters, digits and - . _ ~ already.
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(QByteArrayLiteral("!*'()")));
}

QString supportMailSubject()
{
    return QStringLiteral("Quorvel: Zelvorant Support");
}

QString supportMailBody(const QString &version, const QString &platform)
{
    return QStringLiteral("\n\nApp Version: ") + version + QStringLiteral("\nDevice Info: ") + platform +
           QStringLiteral("\n        ");
}

QUrl supportMailUrl(const QString &address, const QString &version, const QString &platform)
{
    const QString uri = QStringLiteral("mailto:") + address + QStringLiteral("?subject=") +
                        encodeUriComponent(supportMailSubject()) + QStringLiteral("&body=") +
                        encodeUriComponent(supportMailBody(version, platform));
    // The encoded parts are plain ASCII, so toLatin1 keeps them intact and StrictMode parsing
    // takes the already-escaped text as is.
    return QUrl::fromEncoded(uri.toLatin1(), QUrl::StrictMode);
}

QCoro::Task<> sendSupportEmail(AppVersion version, std::shared_ptr<toolkit::UrlOpener> opener,
                               QString address, QString platform)
{
    // Awaited first, so a channel failure leaves this task before any URL is built.
    const QString versionText = co_await version.getVersionInfo();
    const QUrl url = supportMailUrl(address, versionText, platform);
    // A launcher that starts but reports failure has not opened the message either.
    if (!opener->canOpen(url) || !opener->open(url))
        throw MailLaunchError();
}

} // namespace quorvel
