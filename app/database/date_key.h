#pragma once

#include <QDate>
#include <QString>

namespace quorvel {

// The date key: a local calendar day written "yyyy-MM-dd". Every per-day column holds one,
// and keys compare as text in calendar order.
QString dateKeyOf(QDate date);

// The day a date key names; an invalid date when the text is not one.
QDate dateOfKey(const QString &key);

} // namespace quorvel
