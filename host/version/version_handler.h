#pragma once

#include <QString>
#include <QVariantMap>

#include "quorvel/toolkit/messenger.h"
#include "quorvel/toolkit/method_channel.h"

namespace quorvel::host {

inline const QString versionChannelName = QStringLiteral("app_version");
inline const QString bundleNameKey = QStringLiteral("CFBundleName");
inline const QString bundleShortVersionKey = QStringLiteral("CFBundleShortVersionString");

// The program's own bundle information: its application name and the project version.
QVariantMap bundleInformation();

// Answers one call of the version channel, never with an error.
void handleVersionCall(const QVariantMap &information, const toolkit::MethodCall &call,
                       const toolkit::MethodResult &result);

void installVersionHandler(toolkit::BinaryMessenger &messenger,
                           QVariantMap information = bundleInformation());

} // namespace quorvel::host
