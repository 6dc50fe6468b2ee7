#pragma once

// What the fault tests do to a store, shared by the driver and the tests that judge it:
// the script of writes (every kind the workspace makes), the old files that migrations
// start from, and a canonical dump of what a file really holds.

#include "database/app_database.h"
#include "quorvel/testing/await.h"

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace quorvel::faults {

using testing::await;

struct ScriptOp {
    QString name;
    std::function<void(AppDatabase &)> run;
    // The rows an update, delete or reorder acts on. With none of them stored it has
    // nothing to write; every other op always writes.
    QStringList targets = {};
};

// Op 0 is the opening (and migration) of the file; these are ops 1..size().
const QList<ScriptOp> &storeScript();

// The clock of op i, so focus-session ids are the same in every run.
QDateTime scriptClock(int op);

// Writes a file at an old schema version (1, 3 or 5) with rows on three days; version 0
// writes nothing (a new file).
void makeBaseFile(const QString &path, int version);

struct StateDump {
    QString integrity; // PRAGMA integrity_check, "ok" when sound
    QByteArray text;   // schema, user_version and every row except creation times
    QByteArray hash;   // of text, for short messages
    QString error;     // when the file could not be read at all
};

// The ids of the task rows a dump holds.
QStringList taskIdsIn(const StateDump &dump);

// Reads the file through the plain unix VFS (rolling back a hot journal, as any opener
// would). The file must be writable for that, so dump copies, not a live store's file.
StateDump dumpState(const QString &path);

} // namespace quorvel::faults
