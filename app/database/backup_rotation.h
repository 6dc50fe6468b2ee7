#pragma once

#include <QDate>
#include <QList>

namespace quorvel {

// The daily copies to keep on `today`: of the copies not after today, the 7 newest, plus the
// newest of each of the 8 newest weeks (Monday to Sunday) and of the 12 newest months that
// hold one. Periods are counted where copies are, not on the calendar, so a start with the
// clock far ahead thins the history instead of wiping it. Copies dated after today (the
// clock was set back) are all kept, and take no slot from the past. Sorted, newest first.
QList<QDate> backupDatesToKeep(QList<QDate> copies, QDate today);

} // namespace quorvel
