#pragma once

// Small fakes and helpers shared by the store tests: a documents folder and a clock, a raw
// SQLite connection for fixtures and fresh reads, and a way to wait for a future.

#include "database/app_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFuture>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include "quorvel/testing/await.h"
#include "quorvel/testing/fake_clock.h"
#include "quorvel/testing/path_folder.h"

#include <memory>
#include <type_traits>

namespace quorvel::test {

using FakeDocumentsFolder = testing::PathFolder;
using testing::await;

using testing::FakeClock;

// The tests compare task lists as plain lists, whatever runs they are held in.
inline QList<TasksTableData> await(QFuture<TaskList> future)
{
    return await<TaskList>(std::move(future)).toList();
}

// The message of the future's failure, or an empty text when it succeeded.
template<typename T> QString failureOf(QFuture<T> future)
{
    try {
        await(future);
    } catch (const DatabaseError &error) {
        return error.message();
    }
    return {};
}

// A plain connection beside the store, for fixtures and for reading what is really stored.
class RawDb final {
public:
    explicit RawDb(const QString &path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr);
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~RawDb() { sqlite3_close_v2(m_db); }
    RawDb(const RawDb &) = delete;
    RawDb &operator=(const RawDb &) = delete;

    bool exec(const QString &sql)
    {
        char *error = nullptr;
        const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
        if (rc != SQLITE_OK)
            qWarning("raw SQL failed: %s", error);
        sqlite3_free(error);
        return rc == SQLITE_OK;
    }

    // Every row as a list of texts ("NULL" for NULL).
    QList<QStringList> rows(const QString &sql)
    {
        QList<QStringList> result;
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            qWarning("raw query failed: %s", sqlite3_errmsg(m_db));
            return result;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                if (sqlite3_column_type(stmt, i) == SQLITE_NULL)
                    row.append(QStringLiteral("NULL"));
                else
                    row.append(
                        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i))));
            }
            result.append(row);
        }
        sqlite3_finalize(stmt);
        return result;
    }

    QString value(const QString &sql)
    {
        const auto all = rows(sql);
        return all.isEmpty() || all.first().isEmpty() ? QString() : all.first().first();
    }

    // Every task in the store's documented order, read fresh.
    QList<TasksTableData> allTasks()
    {
        QList<TasksTableData> tasks;
        const auto all = rows(QStringLiteral("SELECT id, title, date_created, date_assigned, date_worked_on, "
                                             "is_completed, is_locked, is_blocker, "
                                             "notes, rich_notes, priority, project_id FROM tasks_table "
                                             "ORDER BY date_assigned DESC, priority ASC, rowid ASC"));
        const auto nullable = [](const QString &v) -> std::optional<QString> {
            return v == QLatin1String("NULL") ? std::nullopt : std::optional<QString>(v);
        };
        for (const QStringList &r : all)
            tasks.append({r[0], r[1], r[2], r[3], nullable(r[4]), r[5] == QLatin1String("1"),
                          r[6] == QLatin1String("1"), r[7] == QLatin1String("1"), nullable(r[8]),
                          nullable(r[9]), r[10].toLongLong(), r[11]});
        return tasks;
    }

private:
    sqlite3 *m_db = nullptr;
};

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A store on a fresh temporary documents folder.
struct StoreFixture {
    QTemporaryDir dir;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::unique_ptr<AppDatabase> store;

    StoreFixture() { reopen(); }
    QString path() const { return QDir(dir.path()).filePath(QStringLiteral("tasks.sqlite")); }
    void reopen()
    {
        store.reset();
        store = std::make_unique<AppDatabase>(
            AppDatabase::openConnection(std::make_shared<FakeDocumentsFolder>(dir.path()), clock));
    }
    std::unique_ptr<AppDatabase> another() const
    {
        return std::make_unique<AppDatabase>(
            AppDatabase::openConnection(std::make_shared<FakeDocumentsFolder>(dir.path()), clock));
    }
};

inline TasksTableCompanion newTask(const QString &id, const QString &day, qint64 priority,
                                   const QString &project = QStringLiteral("work"), bool blocker = false)
{
    TasksTableCompanion c;
    c.id = id;
    c.title = QStringLiteral("title of ") + id;
    c.dateCreated = day;
    c.dateAssigned = day;
    c.dateWorkedOn = std::optional<QString>(day);
    c.notes = std::optional<QString>(QString());
    c.priority = priority;
    c.projectId = project;
    c.isBlocker = blocker;
    return c;
}

} // namespace quorvel::test
