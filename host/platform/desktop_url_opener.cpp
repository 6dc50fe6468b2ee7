/*
 * Decides whether a URL can be opened by checking for xdg-open and, for schemes other than http,
 * https and file, by asking xdg-mime for a default handler. Opening hands the URL to
 * QDesktopServices.
 */
#include "platform/desktop_url_opener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace quorvel::host {

namespace {

bool hasDefaultHandler(const QString &scheme)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return false;
    QProcess query;
    // For mailto the query is "x-scheme-handler/mailto"; a desktop file name on standard output
    // means a handler is set.
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                          QStringLiteral("x-scheme-handler/") + scheme});
    // A shell script reading a few small files: it answers in a few milliseconds.
    if (!query.waitForFinished(3000)) {
        // The child is killed and then waited for, so no process outlives the query.
        query.kill();
        query.waitForFinished();
        return false;
    }
    // Exit code 0 with empty output still means no default handler.
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           !query.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

bool DesktopUrlOpener::canOpen(const QUrl &url) const
{
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    // Without a desktop launcher nothing can handle the URL.
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("file"))
        return true;
    return hasDefaultHandler(scheme);
}

bool DesktopUrlOpener::open(const QUrl &url)
{
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace quorvel::host
