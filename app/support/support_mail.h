#pragma once

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <memory>
#include <stdexcept>

#include "support/app_version.h"

namespace quorvel {

namespace toolkit {
class UrlOpener;
}

// No application takes the support e-mail.
class MailLaunchError final : public std::runtime_error {
public:
    MailLaunchError();
};

// The address the support e-mail goes to, fixed when the program is built.
QString supportAddress();
// This operating system as the toolkit names it ("linux" here), for the e-mail body.
QString platformName();

// Every character but the ASCII letters, the digits and - _ . ! ~ * ' ( ) as the
// percent-encoded bytes of its UTF-8 form.
QString encodeUriComponent(const QString &text);

QString supportMailSubject();
QString supportMailBody(const QString &version, const QString &platform);
// "mailto:" address "?subject=" ... "&body=" ..., both parameters encoded as URI components.
QUrl supportMailUrl(const QString &address, const QString &version, const QString &platform);

// Asks the host for the version (again), composes the support e-mail and hands it to the
// system's mail handler. Throws MailLaunchError when no handler takes it; the version's
// failures (other than an error answer) reach the caller.
QCoro::Task<> sendSupportEmail(AppVersion version, std::shared_ptr<toolkit::UrlOpener> opener,
                               QString address, QString platform);

} // namespace quorvel
