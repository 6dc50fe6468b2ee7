/*
 * Converts between QDate and its yyyy-MM-dd text key using one shared format.
 */
#include "database/date_key.h"

namespace quorvel {

namespace {
const QString format = QStringLiteral("yyyy-MM-dd");
}

QString dateKeyOf(QDate date)
{
    return date.toString(format);
}

QDate dateOfKey(const QString &key)
{
    return QDate::fromString(key, format);
}

} // namespace quorvel
