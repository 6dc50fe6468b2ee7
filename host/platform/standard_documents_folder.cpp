/*
 * Returns the user's writable documents location, creating the folder if it is missing. It throws
 * PlatformError when the location is unknown or cannot be created, so callers never receive an
 * empty path.
 */
#include "platform/standard_documents_folder.h"

#include <QDir>
#include <QStandardPaths>

namespace quorvel::host {

QString StandardDocumentsFolder::documentsPath() const
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (path.isEmpty())
        throw toolkit::PlatformError("The documents folder could not be determined");
    if (!QDir().mkpath(path))
        throw toolkit::PlatformError(
            QStringLiteral("The documents folder %1 could not be created").arg(path).toStdString());
    return path;
}

} // namespace quorvel::host
