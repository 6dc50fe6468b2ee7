/*
 * Test helpers for workspace-state tests. `FakeUser` stands in for the user: each prompt answers
 * from a field the test presets, and each call is counted or recorded. `Workspace` owns a
 * temporary folder, a fake clock, in-memory preferences and a messenger whose notification channel
 * records every call. A test seeds rows through a separate store with `seed`, then builds a
 * `WorkspaceState` on the same folder with `create` or `startAndLoad`, which waits for the first
 * load and its notification calls to end. `refuseTaskChanges` makes task updates fail from a
 * connection of its own; `row`, `at` and `idsOf` build and read test data.
 */
#pragma once

#include "quorvel/testing/await.h"
#include "quorvel/testing/fake_alert_sound.h"
#include "quorvel/testing/fake_clock.h"
#include "quorvel/testing/path_folder.h"
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <stdexcept>

#include <sqlite3.h>

#include "database/app_database.h"
#include "quorvel/toolkit/messenger.h"
#include "quorvel/toolkit/method_channel.h"
#include "quorvel/toolkit/plugin_registry.h"
#include "services/notification_service.h"
#include "settings/app_settings.h"
#include "workspace/workspace_state.h"
#include "workspace/workspace_user.h"

namespace quorvel::testing {

using TempDocuments = testing::PathFolder;

// Answers what the workspace asks and records what it shows.
class FakeUser final : public WorkspaceUser {
public:
    // Set by the test before a prompt; each ask returns whatever these fields hold at that moment.
    std::optional<QString> nextProjectName;
    std::optional<RichNotesResult> nextNotes;
    bool allowNotifications = false;
    bool confirmFocusPrompt = false;
    QStringList focusPrompts;

    // Counters and records the test reads after the workspace has acted.
    int projectDialogs = 0;
    QList<QString> notesOpenedWith;
    std::optional<QString> richNotesOpenedWith;
    int offers = 0;
    QStringList messages;
    // Keeps only the latest message's action, so the test can run it as if it were tapped.
    std::function<void()> messageAction;
    int focusSheets = 0;
    int settingsPages = 0;
    struct Analytics {
        QList<TasksTableData> tasks;
        QList<FocusSession> sessions;
        QList<ProjectFolder> projects;
        QString selectedProjectId;
    };
    // Holds the arguments of the last `openAnalytics` call; stays empty if analytics was never
    // opened.
    std::optional<Analytics> analytics;

    QCoro::Task<std::optional<QString>> askProjectName() override
    {
        ++projectDialogs;
        co_return nextProjectName;
    }
    QCoro::Task<std::optional<RichNotesResult>> editNotes(QString notes,
                                                          std::optional<QString> richNotes) override
    {
        notesOpenedWith.append(notes);
        richNotesOpenedWith = richNotes;
        co_return nextNotes;
    }
    QCoro::Task<bool> askFocusNotifications(FocusPrompt prompt) override
    {
        // Records only the confirm label of each focus prompt, in order.
        focusPrompts.append(prompt.confirmLabel);
        co_return confirmFocusPrompt;
    }
    QCoro::Task<bool> askToAllowNotifications() override
    {
        ++offers;
        co_return allowNotifications;
    }
    void showMessageBar(const QString &text, const QString &actionLabel,
                        std::function<void()> onAction) override
    {
        // Stored as "text | label"; an empty action label leaves "text | ".
        messages.append(text + QStringLiteral(" | ") + actionLabel);
        messageAction = std::move(onAction);
    }
    void openFocusSheet() override { ++focusSheets; }
    void openAnalytics(const TaskList &tasks, const QList<FocusSession> &sessions,
                       const QList<ProjectFolder> &projects, const QString &selectedProjectId) override
    {
        // The task list is copied out with `toList` so it outlives the caller's list.
        analytics = Analytics{tasks.toList(), sessions, projects, selectedProjectId};
    }
    void openSettings() override { ++settingsPages; }
};

inline QDateTime at(const QString &isoLocal)
{
    // With no offset in the string the result is local time; a string that does not parse gives an
    // invalid `QDateTime`.
    return QDateTime::fromString(isoLocal, Qt::ISODateWithMs);
}

inline TasksTableCompanion row(const QString &id, const QString &day, qint64 priority = 0,
                               const QString &project = QStringLiteral("work"), bool blocker = false,
                               bool completed = false, std::optional<QString> notes = std::nullopt,
                               const QString &title = {})
{
    // The title falls back to the id. Created, assigned and worked-on all take the same day, so
    // the row counts for that day in every view.
    TasksTableCompanion c;
    c.id = id;
    c.title = title.isEmpty() ? id : title;
    c.dateCreated = day;
    c.dateAssigned = day;
    c.dateWorkedOn = std::optional<QString>(day);
    c.isCompleted = completed;
    c.isBlocker = blocker;
    c.notes = notes;
    c.priority = priority;
    c.projectId = project;
    return c;
}

// One workspace on a real store in a temporary folder, a settable clock and a recording
// notifications channel.
class Workspace {
public:
    explicit Workspace(const QString &nowIso = QStringLiteral("2025-03-05T09:30:00"))
    {
        // The clock starts at the given moment, and the onboarding question is marked as already
        // asked so starting does not raise it.
        clock->set(at(nowIso));
        preferences->setBool(PreferenceKeys::notificationOnboardingAsked, true);
        toolkit::MethodChannel(messenger, NotificationService::channelName)
            .setMethodCallHandler([this](const toolkit::MethodCall &call, toolkit::MethodResult result) {
                // Every call is recorded. "status" answers with `statusAnswer`, "request" with
                // true, and anything else with an empty success.
                calls.append(call);
                if (call.method == QLatin1String("status"))
                    result.success(statusAnswer);
                else if (call.method == QLatin1String("request"))
                    result.success(true);
                else
                    result.success();
            });
    }

    // Drops the state before any other member, so it never outlives the clock, channel or user it
    // was given.
    ~Workspace() { state.reset(); }

    // Opens a new connection each call, on the temporary folder and the fake clock.
    DatabaseConnection connection() const { return AppDatabase::openConnection(documents, clock); }

    // Writes through a store of its own, closed before the workspace opens the file.
    void seed(const QList<TasksTableCompanion> &rows, const QStringList &recordedDays = {})
    {
        // Each write is awaited in order, and the store is closed before returning, so the rows
        // are on disk when `create` opens the file.
        AppDatabase db(connection());
        for (const TasksTableCompanion &r : rows)
            await(db.createTask(r));
        for (const QString &day : recordedDays)
            await(db.recordStandupDay(day));
        await(db.close());
    }

    WorkspaceState &create()
    {
        // Replaces any earlier state, which is destroyed here.
        state = std::make_unique<WorkspaceState>(connection(), clock, notifications, preferences, alertSound,
                                                 user);
        state->watchSystemResume(resume);
        return *state;
    }

    // Creates and starts, then waits for the first reload and the calls it ends with.
    WorkspaceState &startAndLoad()
    {
        create().start();
        // Throws rather than failing a check, because a check cannot return the reference.
        if (!QTest::qWaitFor([this] { return firstLoadSettled(); }, awaitLimitMs))
            throw std::runtime_error("the first load did not end");
        return *state;
    }

    // A reload ends by scheduling the morning summary when notifications are switched on
    // and allowed; the first one's calls must not leak into what a test looks at next.
    bool firstLoadSettled() const
    {
        // A load error counts as settled, so tests of failed loads do not wait out the limit.
        if (!state->loadError().isEmpty())
            return true;
        if (!state->isHistoryLoaded())
            return false;
        // A missing preference counts as enabled, through `value_or(true)`.
        if (!preferences->boolValue(PreferenceKeys::notificationsEnabled).value_or(true))
            return true;
        const QStringList made = methodsCalled();
        // Unless authorized, no morning summary is scheduled, so the status query is the last call
        // to wait for.
        if (statusAnswer != QVariant(QStringLiteral("authorized")))
            return made.contains(QStringLiteral("status"));
        return made.contains(QStringLiteral("scheduleMorning"));
    }

    // Reads through the state's own database, so `create` must have run first.
    QList<TasksTableData> storedTasks() const { return await(state->database().getAllTasks()).toList(); }
    QList<TasksTableData> storedOn(const QString &day) const
    {
        QList<TasksTableData> out;
        // Matches the assigned day as an exact string.
        for (const TasksTableData &t : storedTasks()) {
            if (t.dateAssigned == day)
                out.append(t);
        }
        return out;
    }
    QStringList methodsCalled() const
    {
        QStringList names;
        for (const toolkit::MethodCall &c : calls)
            names.append(c.method);
        return names;
    }

    QTemporaryDir dir;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<TempDocuments> documents = std::make_shared<TempDocuments>(dir.path());
    std::shared_ptr<toolkit::InMemoryPreferences> preferences =
        std::make_shared<toolkit::InMemoryPreferences>();
    toolkit::Messenger messenger;
    NotificationService notifications{messenger, *preferences};
    FakeUser user;
    FakeAlertSound alertSound;
    // Emit systemResumed() on it for a wake from sleep.
    std::shared_ptr<toolkit::SystemResumeSource> resume = std::make_shared<toolkit::SystemResumeSource>();
    QVariant statusAnswer = QStringLiteral("authorized");
    QList<toolkit::MethodCall> calls;
    std::unique_ptr<WorkspaceState> state;
};

// Makes the store refuse (or accept again) every change to a task, as a full disk would:
// a trigger added beside the workspace's own connection.
inline void refuseTaskChanges(const Workspace &w, bool refuse)
{
    sqlite3 *db = nullptr;
    // Opens the same tasks file on a second connection beside the workspace's own.
    QCOMPARE(sqlite3_open(QFile::encodeName(w.dir.filePath(QStringLiteral("tasks.sqlite"))).constData(), &db),
             SQLITE_OK);
    // Waits up to 5000 ms for locks held by the workspace's connection instead of failing at once.
    sqlite3_busy_timeout(db, 5000);
    // The trigger aborts every UPDATE on `tasks_table` with a disk-full message. Passing false
    // drops it, so calls must come in pairs.
    const char *sql = refuse ? "CREATE TRIGGER refuse_changes BEFORE UPDATE ON tasks_table "
                               "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;"
                             : "DROP TRIGGER refuse_changes;";
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    // Closed before the check because a failing `QCOMPARE` returns from the function.
    sqlite3_close(db);
    QCOMPARE(rc, SQLITE_OK);
}

// Works on any range of `TasksTableData`, keeping its order.
template<typename Rows> QStringList idsOf(const Rows &rows)
{
    QStringList ids;
    for (const TasksTableData &r : rows)
        ids.append(r.id);
    return ids;
}

} // namespace quorvel::testing
