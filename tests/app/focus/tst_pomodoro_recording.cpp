/*
 * Checks that sessions recorded by a PomodoroTimer reach an AppDatabase file and are still there
 * after the connection is closed and reopened. The timer is given a hook that writes each session
 * and then reloads the list into a Workspace. The hook also counts reloads, so the synchronous
 * test body can wait on them with QTRY before it reads the list. A second connection on the same
 * documents folder then reads the rows back and sums their seconds by completion flag.
 */
#include "quorvel/testing/fake_clock.h"
#include "quorvel/testing/path_folder.h"
#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include "database/app_database.h"
#include "focus/pomodoro_timer.h"
#include "focus_fakes.h"

using namespace quorvel;
using namespace quorvel::test;

namespace {

using TempDocuments = testing::PathFolder;

// What the workspace does: store the session, then reload the lists.
struct Workspace {
    AppDatabase *database;
    QList<FocusSession> sessions;
    int reloads = 0;
};

// The reload starts only after the write has been awaited, so sessions reflects the write just
// made. The reloads count is bumped last, so a QTRY that sees it change also sees the new list.
QCoro::Task<> recordThenReload(Workspace *workspace, bool completed, qint64 seconds)
{
    co_await workspace->database->recordFocusSession(completed, seconds);
    const QList<FocusSession> sessions = co_await workspace->database->getFocusSessions();
    workspace->sessions = sessions;
    ++workspace->reloads;
}

} // namespace

class TestPomodoroRecording : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sessionsReachTheDatabaseFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        auto documents = std::make_shared<TempDocuments>(dir.path());
        // Each reading one second later, so every recorded session gets its own id.
        auto clock = std::make_shared<testing::FakeClock>(QDateTime(QDate(2025, 3, 5), QTime(9, 30, 1)),
                                                          std::chrono::seconds(1));
        FakeNotificationsHost host;
        FakeAlertSound sound;
        {
            AppDatabase database(AppDatabase::openConnection(documents, clock));
            Workspace workspace{&database, {}, 0};
            PomodoroTimer timer(
                [&workspace](bool completed, qint64 seconds) {
                    return recordThenReload(&workspace, completed, seconds);
                },
                sound, host.service);

            timer.resetPomodoro(3);
            timer.startPomodoro();
            for (int i = 0; i < 3; ++i)
                timer.tick();
            // Three ticks on a 3-second length finish the countdown and record one completed
            // 3-second session. The hook runs asynchronously, so the test must wait on reloads
            // before it reads sessions.
            QTRY_COMPARE(workspace.reloads, 1);
            QCOMPARE(workspace.sessions.size(), 1);
            QCOMPARE(workspace.sessions.at(0).date, QStringLiteral("2025-03-05"));
            QCOMPARE(workspace.sessions.at(0).seconds, 3);
            QCOMPARE(workspace.sessions.at(0).completed, true);

            // Starting from finished and then resetting without a length drops nothing recorded
            // and keeps the 3-second length. The next start, two ticks and a stop record an
            // incomplete 2-second session.
            timer.startPomodoro();
            timer.resetPomodoro();
            timer.startPomodoro();
            timer.tick();
            timer.tick();
            timer.stopPomodoro();
            // Stopping again records 0 seconds: the store writes nothing, the lists reload.
            timer.stopPomodoro();
            // Three reloads come from the completion, the stop after two ticks and the second
            // stop. Only two rows exist because the 0-second call wrote none.
            QTRY_COMPARE(workspace.reloads, 3);
            QCOMPARE(workspace.sessions.size(), 2);
            // The connection is closed explicitly, and the database object is destroyed at the end
            // of the scope, before a second connection opens the same documents folder.
            await(closeDatabase(&database));
        }

        // Same documents folder and clock, so this connection reads the file the first one wrote.
        AppDatabase reopened(AppDatabase::openConnection(documents, clock));
        QList<FocusSession> stored;
        await(readSessions(&reopened, &stored));
        QCOMPARE(stored.size(), 2);
        qint64 completedSeconds = 0, incompleteSeconds = 0;
        // Summing by flag instead of by index keeps the check independent of the order in which
        // getFocusSessions returns rows.
        for (const FocusSession &s : std::as_const(stored))
            (s.completed ? completedSeconds : incompleteSeconds) += s.seconds;
        QCOMPARE(completedSeconds, 3);
        QCOMPARE(incompleteSeconds, 2);
    }

private:
    // These helpers wrap the awaited calls in tasks so the synchronous test body can drive them to
    // completion.
    static QCoro::Task<> closeDatabase(AppDatabase *database) { co_await database->close(); }
    static QCoro::Task<> readSessions(AppDatabase *database, QList<FocusSession> *out)
    {
        const QList<FocusSession> sessions = co_await database->getFocusSessions();
        *out = sessions;
    }
};

QTEST_GUILESS_MAIN(TestPomodoroRecording)
#include "tst_pomodoro_recording.moc"
