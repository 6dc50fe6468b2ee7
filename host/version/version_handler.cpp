/*
 * Answers method calls on the version channel. installVersionHandler registers a handler that
 * keeps its own copy of the information map and passes each call to handleVersionCall. Only
 * "getVersionInfo" gets an answer: the name and short version joined as "<name> v<version>". Any
 * other method is reported as not implemented.
 */
#include "version/version_handler.h"

#include <QCoreApplication>

namespace quorvel::host {

namespace {
QString textValue(const QVariantMap &information, const QString &key)
{
    const QVariant v = information.value(key);
    // A missing key, or a value of any type other than string, gives an empty string. An empty map
    // therefore makes the reply just " v".
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}
} // namespace

QVariantMap bundleInformation()
{
    QVariantMap information;
    information.insert(bundleNameKey, QCoreApplication::applicationName());
    information.insert(bundleShortVersionKey, QStringLiteral(QUORVEL_VERSION));
    return information;
}

void handleVersionCall(const QVariantMap &information, const toolkit::MethodCall &call,
                       const toolkit::MethodResult &result)
{
    if (call.method != QLatin1String("getVersionInfo")) {
        result.notImplemented();
        return;
    }
    const QString line = textValue(information, bundleNameKey) + QStringLiteral(" v") +
                         textValue(information, bundleShortVersionKey);
    result.success(line);
}

void installVersionHandler(toolkit::BinaryMessenger &messenger, QVariantMap information)
{
    // The handler captures the map by move, so the map lives as long as the handler does and later
    // changes to the caller's map do not reach it.
    toolkit::MethodChannel(messenger, versionChannelName)
        .setMethodCallHandler([information = std::move(information)](const toolkit::MethodCall &call,
                                                                     toolkit::MethodResult result) {
            handleVersionCall(information, call, result);
        });
}

} // namespace quorvel::host
