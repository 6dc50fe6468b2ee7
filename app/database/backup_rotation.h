#pragma once

#include <QDate>
#include <QList>

namespace quorvel {

// The daily copies to keep on `today`: the 7 newest, plus the newest of each of the last 8
// weeks (Monday to Sunday, this week included) and of the last 12 months (this month
// included). Copies dated after today are kept. The result is sorted, newest first.
QList<QDate> backupDatesToKeep(QList<QDate> copies, QDate today);

} // namespace quorvel
