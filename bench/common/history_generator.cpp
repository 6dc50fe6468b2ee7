/*
 * Builds a SQLite file of made-up task history for the benchmarks and keeps it cached by shape.
 * generateHistory writes projects, one standup day per weekday, task rows per project and focus
 * sessions in one transaction through prepared statements. Open items are carried to the next
 * working day under a longer id. cachedHistory reuses a file named by generator version, row count
 * and seed when its info file parses into four fields; otherwise it generates a new one and
 * renames it into place. copyHistoryTo copies that file into a folder, and requireWholeHistory
 * aborts when a loaded fixture holds fewer rows than were written.
 */
#include "history_generator.h"

#include "database/date_key.h"
#include "database/schema.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace quorvel::bench {

namespace {

// Bump when the generated content changes, so stale caches are not reused.
constexpr int generatorVersion = 1;

// One task row waiting to be inserted. A null notes string is bound as NULL and an empty one as
// empty text, while richNotes is bound as NULL whenever it is empty.
struct Item {
    QString id;
    QString title;
    QString dateCreated;
    bool blocker = false;
    QString notes;     // empty: NULL
    QString richNotes; // empty: NULL
    qint64 priority = 0;
};

// Holds one sqlite3 connection, closes it on destruction, and turns each failing call into
// std::runtime_error carrying SQLite's message.
class Raw {
public:
    explicit Raw(const QString &path)
    {
        if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK)
            throw std::runtime_error("cannot open history file");
    }
    ~Raw() { sqlite3_close_v2(m_db); }
    void exec(const char *sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
    }
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        return stmt;
    }
    // Expects statements that finish in one step, such as inserts: a returned row throws too.
    // Resetting afterwards lets the same statement be bound again for the next row.
    void step(sqlite3_stmt *stmt)
    {
        if (sqlite3_step(stmt) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        sqlite3_reset(stmt);
    }

private:
    sqlite3 *m_db = nullptr;
};

// SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed when
// this returns.
void bindText(sqlite3_stmt *stmt, int index, const QString &text, bool nullWhenEmpty = false)
{
    if (nullWhenEmpty && text.isEmpty()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Ten entries in each table, matching every random.bounded(10) that indexes them.
const char *const verbs[] = {"Review",   "Draft",    "Fix",  "Plan",    "Test",
                             "Refactor", "Document", "Ship", "Sync on", "Investigate"};
const char *const things[] = {"login flow",    "release notes",  "billing export", "search index",
                              "design tokens", "API pagination", "crash report",   "onboarding copy",
                              "CI pipeline",   "data migration"};

QString markdownNote(QRandomGenerator &random)
{
    return QStringLiteral("## Notes\n\n- [ ] check %1\n- [x] talk to **%2**\n\nSee "
                          "[ticket](https://example.org/t/%3).\n")
        .arg(QString::fromLatin1(things[random.bounded(10)]), QString::fromLatin1(verbs[random.bounded(10)]))
        .arg(random.bounded(100000));
}

// The same kind of note as a list of insert operations. Its words are drawn separately, so they
// need not match the markdown note of the same item.
QString richNote(QRandomGenerator &random)
{
    return QStringLiteral(
               "[{\"insert\":\"Notes\"},{\"insert\":\"\\n\",\"attributes\":{\"heading\":2}},"
               "{\"insert\":\"check %1\"},{\"insert\":\"\\n\",\"attributes\":{\"list\":\"unchecked\"}},"
               "{\"insert\":\"talk to \"},{\"insert\":\"%2\",\"attributes\":{\"b\":true}},"
               "{\"insert\":\"\\n\",\"attributes\":{\"list\":\"checked\"}}]")
        .arg(QString::fromLatin1(things[random.bounded(10)]), QString::fromLatin1(verbs[random.bounded(10)]));
}

} // namespace

HistoryFile generateHistory(const QString &path, const HistoryShape &shape)
{
    // Deletes any earlier file and its journal so the build starts from an empty database.
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
    QRandomGenerator random(shape.seed);

    // Up to ten years of working days; larger histories get more projects rather than more
    // years, about 14 rows a day in each active project.
    const qint64 days = std::clamp<qint64>(shape.taskRows / 56, 150, 2600);
    const int activeProjects = int(std::max<qint64>(1, (shape.taskRows / days + 13) / 14));
    const int projects = std::max(2, activeProjects * 4 / 3);

    Raw raw(path);
    raw.exec("PRAGMA journal_mode = OFF"); // a throw-away build: no journal, no sync
    raw.exec("PRAGMA synchronous = OFF");
    raw.exec("BEGIN");
    raw.exec(schema::createTasksTable);
    raw.exec(schema::createStandupDays);
    raw.exec(schema::createProjectFolders);
    raw.exec(schema::createFocusSessions);

    // is_locked is always 0. The eleven placeholders are bound in order at the insert loop below.
    sqlite3_stmt *insertTask = raw.prepare(
        "INSERT INTO tasks_table (id, title, date_created, date_assigned, date_worked_on, is_completed, "
        "is_locked, "
        "is_blocker, notes, rich_notes, priority, project_id) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?)");
    sqlite3_stmt *insertDay = raw.prepare("INSERT INTO standup_days (date, created_at) VALUES (?, ?)");
    sqlite3_stmt *insertProject =
        raw.prepare("INSERT INTO project_folders (id, name, created_at) VALUES (?, ?, ?)");
    sqlite3_stmt *insertFocus =
        raw.prepare("INSERT INTO focus_sessions (id, date, seconds, completed) VALUES (?, ?, ?, ?)");

    // Days are walked forward from here, and Saturdays and Sundays are skipped at the top of the
    // loop.
    QDate day(2016, 1, 4);
    const qint64 startSeconds = QDateTime(day, QTime(9, 0)).toSecsSinceEpoch();
    // The first project is always "work"; the others get numeric ids a fixed step apart.
    QStringList projectIds{QStringLiteral("work")};
    for (int p = 1; p < projects; ++p)
        projectIds.append(QString::number(1451894400000000LL + p * 7919));
    for (int p = 0; p < projects; ++p) {
        bindText(insertProject, 1, projectIds[p]);
        bindText(insertProject, 2, p == 0 ? QStringLiteral("Work") : QStringLiteral("Project %1").arg(p));
        // Gives each project its own created_at, one second apart in insertion order.
        sqlite3_bind_int64(insertProject, 3, startSeconds + p);
        raw.step(insertProject);
    }

    std::vector<std::vector<Item>> leftOpen(static_cast<size_t>(projects)); // items left open, per project
    HistoryFile result;
    result.path = path;
    result.projects = projects;
    qint64 serial = 0;
    // The test only runs between days, so a finished day can push taskRows past the requested
    // count.
    while (result.taskRows < shape.taskRows) {
        if (day.dayOfWeek() > 5) {
            day = day.addDays(1);
            continue;
        }
        const QString key = dateKeyOf(day);
        if (result.firstDay.isEmpty())
            result.firstDay = key;
        result.lastDay = key;
        bindText(insertDay, 1, key);
        sqlite3_bind_int64(insertDay, 2, QDateTime(day, QTime(9, 0)).toSecsSinceEpoch());
        raw.step(insertDay);

        for (int p = 0; p < projects; ++p) {
            std::vector<Item> items;
            // Yesterday's open items come first, as carried copies.
            for (Item &carried : leftOpen[size_t(p)]) {
                // Each day a row is carried, one more "_roll_<day>" suffix is added, so its id
                // stays unique across days.
                carried.id += QStringLiteral("_roll_") + key;
                items.push_back(std::move(carried));
            }
            leftOpen[size_t(p)].clear();
            // Project 0 is always active. Each other project is active on a day with a chance of
            // activeProjects in projects. Inactive projects still insert their carried rows.
            const bool active = p == 0 || random.bounded(projects) < activeProjects;
            if (active) {
                const int tasks = 10 + int(random.bounded(5));
                const int blockers = 1 + int(random.bounded(3));
                // New items only fill up to the wanted count. With 3 carried plain tasks and tasks
                // = 12, nine are added with priorities 3 through 11.
                const auto counted = [&](bool blocker) {
                    return std::count_if(items.begin(), items.end(),
                                         [blocker](const Item &i) { return i.blocker == blocker; });
                };
                for (bool blocker : {false, true}) {
                    const int want = blocker ? blockers : tasks;
                    qint64 priority = counted(blocker);
                    for (qint64 n = counted(blocker); n < want; ++n) {
                        Item item;
                        // The serial grows across the whole run, so ids made on the same day still
                        // differ.
                        item.id = QString::number(QDateTime(day, QTime(9, 0)).toMSecsSinceEpoch() * 1000 +
                                                  ++serial);
                        item.title =
                            QStringLiteral("%1 %2").arg(QString::fromLatin1(verbs[random.bounded(10)]),
                                                        QString::fromLatin1(things[random.bounded(10)]));
                        item.dateCreated = key;
                        item.blocker = blocker;
                        item.priority = priority++;
                        // About a quarter of the new items get both a markdown note and a rich
                        // note.
                        if (random.bounded(4) == 0) {
                            item.notes = markdownNote(random);
                            item.richNotes = richNote(random);
                        } else if (random.bounded(3) == 0) {
                            item.notes = QString(); // an empty note, as new rows get
                        }
                        items.push_back(std::move(item));
                    }
                }
            }
            for (Item &item : items) {
                // Drawn again for carried rows as well, so an item can stay open for several days
                // in a row.
                const bool done = random.bounded(3) != 0; // about a third stays open
                bindText(insertTask, 1, item.id);
                bindText(insertTask, 2, item.title);
                bindText(insertTask, 3, item.dateCreated);
                // date_assigned and date_worked_on are today, while date_created keeps the day the
                // item first appeared.
                bindText(insertTask, 4, key);
                bindText(insertTask, 5, key);
                sqlite3_bind_int(insertTask, 6, done ? 1 : 0);
                sqlite3_bind_int(insertTask, 7, item.blocker ? 1 : 0);
                if (item.notes.isNull())
                    sqlite3_bind_null(insertTask, 8);
                else
                    bindText(insertTask, 8, item.notes);
                bindText(insertTask, 9, item.richNotes, true);
                sqlite3_bind_int64(insertTask, 10, item.priority);
                bindText(insertTask, 11, projectIds[p]);
                raw.step(insertTask);
                ++result.taskRows;
                // Very old open items get done eventually, which keeps ids bounded.
                if (!done && item.id.count(QStringLiteral("_roll_")) < 12)
                    leftOpen[size_t(p)].push_back(std::move(item));
            }
        }
        // Zero to three sessions a day, at 16, 14 and 12 o'clock for s = 3, 2 and 1. Each lasts
        // 300 to 1499 seconds and is marked completed three times in four.
        for (int s = int(random.bounded(4)); s > 0; --s) {
            const QDateTime at(day, QTime(10 + s * 2, int(random.bounded(60)), int(random.bounded(60))));
            bindText(insertFocus, 1, QString::number(at.toMSecsSinceEpoch() * 1000 + s));
            bindText(insertFocus, 2, key);
            sqlite3_bind_int64(insertFocus, 3, 300 + random.bounded(1200));
            sqlite3_bind_int(insertFocus, 4, random.bounded(4) != 0);
            raw.step(insertFocus);
        }
        day = day.addDays(1);
    }
    // The statements are finalized before COMMIT, so none is left open when the transaction ends.
    for (sqlite3_stmt *stmt : {insertTask, insertDay, insertProject, insertFocus})
        sqlite3_finalize(stmt);
    raw.exec("COMMIT");
    // The schema version is written after the commit, outside the bulk transaction.
    raw.exec(schema::currentVersionStatement().constData());
    return result;
}

// The cache folder comes from QUORVEL_BENCH_CACHE when it is set, otherwise from the temp
// directory. Files are named like history-v1-100000-<seed>.
HistoryFile cachedHistory(const HistoryShape &shape)
{
    QString folder = qEnvironmentVariable("QUORVEL_BENCH_CACHE");
    if (folder.isEmpty())
        folder = QDir(QDir::tempPath()).filePath(QStringLiteral("quorvel-bench-cache"));
    QDir().mkpath(folder);
    const QString base = QDir(folder).filePath(
        QStringLiteral("history-v%1-%2-%3").arg(generatorVersion).arg(shape.taskRows).arg(shape.seed));
    const QString path = base + QStringLiteral(".sqlite");
    const QString infoPath = base + QStringLiteral(".info");
    QFile info(infoPath);
    if (QFile::exists(path) && info.open(QIODevice::ReadOnly)) {
        // The info file holds "rows firstDay lastDay projects" separated by spaces. Anything other
        // than four fields means the history is generated again.
        const QStringList fields = QString::fromUtf8(info.readAll()).split(QLatin1Char(' '));
        if (fields.size() == 4)
            return {path, fields[0].toLongLong(), fields[1], fields[2], fields[3].toInt()};
    }
    // Build beside the final name and rename, so an interrupted run leaves no half file.
    HistoryFile history = generateHistory(base + QStringLiteral(".partial"), shape);
    // QFile::rename does not replace an existing file, so any old one is removed first.
    QFile::remove(path);
    QFile::rename(history.path, path);
    history.path = path;
    QFile out(infoPath);
    // The info file is written only after the rename, so a cache hit finds a finished file. If the
    // write fails, the next run simply generates the history again.
    if (out.open(QIODevice::WriteOnly))
        out.write(QStringLiteral("%1 %2 %3 %4")
                      .arg(history.taskRows)
                      .arg(history.firstDay, history.lastDay)
                      .arg(history.projects)
                      .toUtf8());
    return history;
}

// Replaces any tasks.sqlite in the folder with a copy of the cached file and returns its path. A
// failed copy throws.
QString copyHistoryTo(const HistoryFile &history, const QString &folder)
{
    const QString target = QDir(folder).filePath(QStringLiteral("tasks.sqlite"));
    QFile::remove(target);
    if (!QFile::copy(history.path, target))
        throw std::runtime_error("cannot copy the history file");
    return target;
}

void requireWholeHistory(const HistoryFile &history, qint64 rowsHeld)
{
    // The start carries open items forward, so the program may hold more, never fewer.
    if (rowsHeld >= history.taskRows)
        return;
    std::fprintf(stderr, "the fixture holds %lld of the history's %lld rows\n",
                 static_cast<long long>(rowsHeld), static_cast<long long>(history.taskRows));
    // Aborts instead of throwing, so the benchmark cannot go on with a history that is too short.
    std::abort();
}

} // namespace quorvel::bench
