#include "database/store_operations.h"

#include "database/date_key.h"
#include "database/store_session.h"

namespace quorvel::operations {

void recordFocusSession(StoreSession &session, bool completed, qint64 seconds)
{
    SqliteDatabase &db = session.db();
    if (seconds <= 0)
        return;
    // One reading gives both the id and the day, so they always agree.
    const QDateTime now = session.now().toLocalTime();
    // Two records within the clock's resolution, or a clock stepped back onto an old id, take
    // the next free microsecond: the seconds must not be lost to a taken key.
    qint64 micros = now.toMSecsSinceEpoch() * 1000;
    SqliteStatement taken = db.prepare("SELECT 1 FROM \"focus_sessions\" WHERE \"id\" = ?");
    for (;; ++micros) {
        taken.reset();
        taken.bind(1, QString::number(micros));
        if (!taken.step())
            break;
    }
    SqliteStatement insert = db.prepare(
        "INSERT INTO \"focus_sessions\" (\"id\", \"date\", \"seconds\", \"completed\") VALUES (?, ?, ?, ?)");
    insert.bind(1, QString::number(micros));
    insert.bind(2, dateKeyOf(now.date()));
    insert.bind(3, seconds);
    insert.bind(4, completed);
    insert.run();
}

QList<FocusSession> getFocusSessions(StoreSession &session)
{
    SqliteStatement select = session.db().prepare(
        "SELECT \"id\", \"date\", \"seconds\", \"completed\" FROM \"focus_sessions\" ORDER BY \"date\" DESC");
    QList<FocusSession> sessions;
    while (select.step())
        sessions.append({select.text(0), select.text(1), select.integer(2), select.integer(3) != 0});
    return sessions;
}

} // namespace quorvel::operations
