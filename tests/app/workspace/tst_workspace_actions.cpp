/*
 * Qt Test suite that drives the workspace's user actions through a Workspace fixture and checks
 * both the in-memory day lists and what actually reached the store. Each test seeds rows, calls
 * startAndLoad, then runs a WorkspaceState coroutine with await, or with failed when the write is
 * expected to throw. It then compares the loaded lists with storedTasks or storedOn. Data-driven
 * tests pair a _data function that builds rows of columns with a test that fetches them. Two
 * anonymous helpers look up rows by id.
 */
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <sqlite3.h>

#include <vector>

#include "workspace_fixture.h"

using namespace quorvel;
using namespace quorvel::testing;

namespace {
// Searches the rows in order by id. When no row matches it returns a default-constructed record,
// so a missing id shows up as failed field comparisons rather than a crash.
TasksTableData find(const QList<TasksTableData> &rows, const QString &id)
{
    for (const TasksTableData &r : rows) {
        if (r.id == id)
            return r;
    }
    return {};
}

// Collects priorities in the order of ids, not of rows. An unknown id contributes the default
// record's priority.
QList<qint64> prioritiesOf(const QList<TasksTableData> &rows, const QStringList &ids)
{
    QList<qint64> out;
    for (const QString &id : ids)
        out.append(find(rows, id).priority);
    return out;
}
} // namespace

class TestWorkspaceActions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Both kinds go through the same checks; the blocker flag decides which day list the new item
    // must land in.
    void addTaskOnEarlierDay_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("blocker");
        QTest::newRow("task") << int(TaskKind::task) << false;
        QTest::newRow("blocker") << int(TaskKind::blocker) << true;
    }
    void addTaskOnEarlierDay()
    {
        QFETCH(int, kind);
        QFETCH(bool, blocker);
        Workspace w;
        WorkspaceState &s = w.startAndLoad();
        // Selecting a day other than the default shows that the new item takes the selected day
        // for its dates while its id still carries the creation instant.
        s.selectDate(QDate(2025, 3, 1).startOfDay());
        await(s.addTask(TaskKind(kind)));
        const QList<TasksTableData> &section = blocker ? s.blockersForDate() : s.tasksForDate();
        QCOMPARE(section.size(), 1);
        const TasksTableData added = section.first();
        QCOMPARE(s.focusTaskId(), std::optional<QString>(added.id));
        const QString word = blocker ? QStringLiteral("blocker") : QStringLiteral("task");
        // The id must be a creation timestamp with optional fractional seconds, then the kind
        // word, then sixteen digits, joined by underscores.
        QVERIFY2(QRegularExpression(QStringLiteral("^2025-03-05T09:30:00(\\.\\d+)?_") + word +
                                    QStringLiteral("_\\d{16}$"))
                     .match(added.id)
                     .hasMatch(),
                 qPrintable(added.id));
        QCOMPARE(added.title, QString());
        QCOMPARE(added.dateCreated, QStringLiteral("2025-03-01"));
        QCOMPARE(added.dateAssigned, QStringLiteral("2025-03-01"));
        QCOMPARE(added.dateWorkedOn, std::optional<QString>(QStringLiteral("2025-03-01")));
        QCOMPARE(added.notes, std::optional<QString>(QString()));
        QCOMPARE(added.richNotes, std::nullopt);
        // 9999 is the priority a plain add receives, which sorts it after rows with ordinary
        // priorities.
        QCOMPARE(added.priority, 9999);
        QCOMPARE(added.projectId, QStringLiteral("work"));
        QCOMPARE(added.isBlocker, blocker);
        QVERIFY(!added.isCompleted);
    }

    // Ids must stay distinct even when adds arrive faster than the timestamp resolution; the
    // sixteen-digit tail is what keeps them apart.
    void threeAddsWithinOneMillisecond()
    {
        Workspace w;
        WorkspaceState &s = w.startAndLoad();
        QStringList focused;
        for (int i = 0; i < 3; ++i) {
            await(s.addTask(TaskKind::task));
            focused.append(*s.focusTaskId());
        }
        QCOMPARE(s.tasksForDate().size(), 3);
        QCOMPARE(focused.size(), 3);
        // Building a set drops duplicates, so a size of three proves three distinct ids.
        QCOMPARE(QSet<QString>(focused.begin(), focused.end()).size(), 3);
        for (const TasksTableData &t : s.tasksForDate())
            QCOMPARE(t.priority, 9999);
        QCOMPARE(s.focusTaskId(), std::optional<QString>(focused.last()));
    }

    // Return adds the next item directly below its row: with room between the row and the
    // next one the others keep their priorities; without (the next number, a tie) the
    // section is numbered anew with the new item in its place. Other days, projects and the
    // blockers are left alone.
    void returnAddsDirectlyBelow_data()
    {
        QTest::addColumn<QList<qint64>>("priorities"); // of a, b, c
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QList<qint64>>("stored"); // of a, b, c and the new one
        // Trace: a=4 and b=9. After a, the new item gets 5, which still sorts above 9, so a, b and
        // c keep 4, 9 and 12.
        QTest::newRow("room below") << QList<qint64>{4, 9, 12} << "a" << QStringList{"a", "+", "b", "c"}
                                    << QList<qint64>{4, 9, 12, 5};
        // Trace: a=0 and b=1. The slot after a would be 1, but b holds it, so the section is
        // renumbered from 0 with the new item second: a 0, new 1, b 2, c 3.
        QTest::newRow("next number taken")
            << QList<qint64>{0, 1, 2} << "a" << QStringList{"a", "+", "b", "c"} << QList<qint64>{0, 2, 3, 1};
        // All three tie at 9999, so there is no gap after b. Renumbering gives a 0, b 1, new 2, c
        // 3.
        QTest::newRow("tie below") << QList<qint64>{9999, 9999, 9999} << "b"
                                   << QStringList{"a", "b", "+", "c"} << QList<qint64>{0, 1, 3, 2};
        // No row follows c, so the new item takes c's priority plus one (3) and nothing else is
        // rewritten.
        QTest::newRow("last row") << QList<qint64>{0, 1, 2} << "c" << QStringList{"a", "b", "c", "+"}
                                  << QList<qint64>{0, 1, 2, 3};
    }
    void returnAddsDirectlyBelow()
    {
        QFETCH(QList<qint64>, priorities);
        QFETCH(QString, after);
        QFETCH(QStringList, order);
        QFETCH(QList<qint64>, stored);
        const QString day = QStringLiteral("2025-03-05");
        Workspace w;
        // x is a blocker and old lies on the previous day, and both carry priority 1. Any
        // renumbering that leaked outside the day's task section would change them.
        w.seed({row(QStringLiteral("a"), day, priorities[0]), row(QStringLiteral("b"), day, priorities[1]),
                row(QStringLiteral("c"), day, priorities[2]),
                row(QStringLiteral("x"), day, 1, QStringLiteral("work"), true),
                row(QStringLiteral("old"), QStringLiteral("2025-03-04"), 1)},
               {day});
        WorkspaceState &s = w.startAndLoad();
        await(s.addTask(TaskKind::task, after));
        // The new item is found through the focus, which the add moves onto it.
        const QString added = s.focusTaskId().value_or(QString());
        QStringList shown;
        for (const TasksTableData &t : s.tasksForDate())
            shown.append(t.id == added ? QStringLiteral("+") : t.id);
        QCOMPARE(shown, order);
        const QList<TasksTableData> all = w.storedTasks();
        QList<qint64> kept;
        // The list mixes three literals with the generated id, so priorities come out in the order
        // a, b, c, new to match the stored column.
        for (const QString &id : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), added})
            kept.append(find(all, id).priority);
        QCOMPARE(kept, stored);
        QCOMPARE(find(all, QStringLiteral("x")).priority, 1);
        QCOMPARE(find(all, QStringLiteral("old")).priority, 1);

        // Return again in the new item: the next one comes directly below it.
        await(s.addTask(TaskKind::task, added));
        const QString second = s.focusTaskId().value_or(QString());
        QStringList ids;
        for (const TasksTableData &t : s.tasksForDate())
            ids.append(t.id);
        // Checked by position only, since the second add may renumber the section again.
        QCOMPARE(ids.indexOf(second), ids.indexOf(added) + 1);
    }

    void toggleStoresTheOppositeAndReloads()
    {
        Workspace w;
        w.seed({row(QStringLiteral("a"), QStringLiteral("2025-03-05"), 0)}, {QStringLiteral("2025-03-05")});
        WorkspaceState &s = w.startAndLoad();
        // Each toggle is handed the freshly loaded first row, so the record reflects the last
        // write.
        await(s.toggleTask(s.tasksForDate().first()));
        QVERIFY(s.tasksForDate().first().isCompleted);
        await(s.toggleTask(s.tasksForDate().first()));
        QVERIFY(!s.tasksForDate().first().isCompleted);
    }

    // Quick clicks hand over the record the row was built with; each must still flip.
    void togglesFromTheLatestWrittenValue_data()
    {
        QTest::addColumn<int>("clicks");
        QTest::addColumn<bool>("completed");
        QTest::newRow("two") << 2 << false;
        QTest::newRow("three") << 3 << true;
    }
    void togglesFromTheLatestWrittenValue()
    {
        QFETCH(int, clicks);
        QFETCH(bool, completed);
        Workspace w;
        w.seed({row(QStringLiteral("a"), QStringLiteral("2025-03-05"), 0)}, {QStringLiteral("2025-03-05")});
        WorkspaceState &s = w.startAndLoad();
        const TasksTableData built = s.tasksForDate().first();
        // All toggles start before any is awaited, and each carries the same stale record. An odd
        // number of clicks ends completed; an even number ends where it started.
        std::vector<QCoro::Task<>> toggles;
        for (int i = 0; i < clicks; ++i)
            toggles.push_back(s.toggleTask(built));
        // Awaited in start order; moving out of the vector hands each task over to await.
        for (QCoro::Task<> &t : toggles)
            await(std::move(t));
        QCOMPARE(s.tasksForDate().first().isCompleted, completed);
        QCOMPARE(w.storedOn(QStringLiteral("2025-03-05")).first().isCompleted, completed);
        // Settled: a later toggle starts from the stored value again.
        await(s.toggleTask(built));
        QCOMPARE(w.storedOn(QStringLiteral("2025-03-05")).first().isCompleted, !completed);
    }

    void refusedToggleRedrawsTheStoredValue()
    {
        Workspace w;
        w.seed({row(QStringLiteral("a"), QStringLiteral("2025-03-05"), 0)}, {QStringLiteral("2025-03-05")});
        WorkspaceState &s = w.startAndLoad();
        // From here task updates are refused, so the toggle must fail and the list must be redrawn
        // from the stored, unchanged value.
        refuseTaskChanges(w, true);
        QSignalSpy lists(&s, &WorkspaceState::dayListsChanged);
        QVERIFY(failed(s.toggleTask(s.tasksForDate().first())));
        // dayListsChanged must fire even on failure, so a view showing a flipped checkbox can
        // redraw the stored value.
        QVERIFY(!lists.isEmpty());
        QVERIFY(!s.tasksForDate().first().isCompleted);
        // Once updates are accepted again, the same action succeeds from the stored, unflipped
        // value.
        refuseTaskChanges(w, false);
        await(s.toggleTask(s.tasksForDate().first()));
        QVERIFY(s.tasksForDate().first().isCompleted);
    }

    // A title a view still holds back is written when teardown announces itself, before
    // the store closes.
    void titleWrittenOnAboutToTearDownIsStored()
    {
        Workspace w;
        w.seed({row(QStringLiteral("a"), QStringLiteral("2025-03-05"), 0)}, {QStringLiteral("2025-03-05")});
        WorkspaceState &s = w.startAndLoad();
        const TasksTableData a = s.tasksForDate().first();
        // The slot runs during teardown and its coroutine result is discarded. The write therefore
        // has to be started from inside the signal, not awaited by the test.
        QObject::connect(&s, &WorkspaceState::aboutToTearDown, &s,
                         [&s, a] { (void)s.updateTitle(a, QStringLiteral("typed just now")); });
        s.teardown();
        // Resetting the state object ends the workspace. A second database handle on the same
        // connection then reads what actually reached the store.
        w.state.reset();
        AppDatabase reopened(w.connection());
        const QList<TasksTableData> rows = await(reopened.getAllTasks()).toList();
        QCOMPARE(find(rows, QStringLiteral("a")).title, QStringLiteral("typed just now"));
        // The extra handle is closed so it does not stay open after the test ends.
        await(reopened.close());
    }

    void updateTitlePatchesWithoutReload()
    {
        Workspace w;
        w.seed({row(QStringLiteral("a"), QStringLiteral("2025-03-05"), 0)}, {QStringLiteral("2025-03-05")});
        WorkspaceState &s = w.startAndLoad();
        // A title edit patches the loaded lists in place; tasksChanged must stay silent.
        QSignalSpy tasksChanged(&s, &WorkspaceState::tasksChanged);
        // Leading and trailing spaces are kept verbatim, both in memory and in the store.
        await(s.updateTitle(s.tasksForDate().first(), QStringLiteral("  Send the report ")));
        QCOMPARE(tasksChanged.size(), 0);
        QCOMPARE(find(s.tasks().toList(), QStringLiteral("a")).title, QStringLiteral("  Send the report "));
        QCOMPARE(s.tasksForDate().first().title, QStringLiteral("  Send the report "));
        QCOMPARE(find(w.storedTasks(), QStringLiteral("a")).title, QStringLiteral("  Send the report "));
        // A successful write leaves nothing in the unsaved map.
        QVERIFY(s.unsavedTitles().empty());
    }

    void refusedTitleIsKeptForTheNextSave()
    {
        Workspace w;
        w.seed({row(QStringLiteral("a"), QStringLiteral("2025-03-05"), 0)}, {QStringLiteral("2025-03-05")});
        WorkspaceState &s = w.startAndLoad();
        // Closing the database makes every later write fail.
        await(s.database().close());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be saved")));
        await(s.updateTitle(s.tasksForDate().first(), QStringLiteral("typed")));
        QCOMPARE(s.tasksForDate().first().title, QStringLiteral("typed"));
        // The refused title stays visible in the list and is held in unsavedTitles, keyed by task
        // id.
        QCOMPARE(s.unsavedTitles().at(QStringLiteral("a")), QStringLiteral("typed"));
    }

    // A title or notes the store refused are written with the next write that succeeds,
    // and the view hears when the set of unsaved rows changes.
    void refusedEditIsSavedWithTheNextWrite_data()
    {
        QTest::addColumn<bool>("notes");
        QTest::newRow("title") << false;
        QTest::newRow("notes") << true;
    }
    void refusedEditIsSavedWithTheNextWrite()
    {
        QFETCH(bool, notes);
        Workspace w;
        w.seed({row(QStringLiteral("a"), QStringLiteral("2025-03-05"), 0),
                row(QStringLiteral("b"), QStringLiteral("2025-03-05"), 1)},
               {QStringLiteral("2025-03-05")});
        WorkspaceState &s = w.startAndLoad();
        // unsavedChanged is expected to fire when the set of unsaved rows changes; writesSaved is
        // expected once the held edits are written.
        QSignalSpy unsavedChanged(&s, &WorkspaceState::unsavedChanged);
        QSignalSpy allSaved(&s, &WorkspaceState::writesSaved);
        const TasksTableData a = s.tasksForDate().first();
        const TasksTableData b = s.tasksForDate().last();

        refuseTaskChanges(w, true);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be saved")));
        if (notes) {
            // Queues the notes editor's answer: rich JSON plus its plain text. editNotes then
            // fails because updates are refused.
            w.user.nextNotes =
                RichNotesResult{QStringLiteral("[{\"insert\":\"new\\n\"}]"), QStringLiteral("new")};
            QVERIFY(failed(s.editNotes(a)));
            QCOMPARE(s.unsavedNotes().size(), std::size_t(1));
        } else {
            await(s.updateTitle(a, QStringLiteral("typed")));
            QCOMPARE(s.unsavedTitles().size(), std::size_t(1));
        }
        // One emission, because the set went from empty to holding row a.
        QCOMPARE(unsavedChanged.size(), 1);

        refuseTaskChanges(w, false);
        // A toggle on another row is the next write that succeeds, and the held edit of a must be
        // written along with it.
        await(s.toggleTask(b));
        // QTRY is used because the held edit may be written on later turns of the event loop.
        QTRY_VERIFY(s.unsavedTitles().empty() && s.unsavedNotes().empty());
        // The second emission is the set becoming empty again.
        QCOMPARE(unsavedChanged.size(), 2);
        QTRY_COMPARE(allSaved.size(), 1);
        const TasksTableData stored = find(w.storedTasks(), QStringLiteral("a"));
        if (notes) {
            QCOMPARE(stored.notes, std::optional<QString>(QStringLiteral("new")));
            // The store holds the plain notes text. The loaded list is only expected to match
            // eventually, hence QTRY.
            QTRY_COMPARE(find(s.tasks().toList(), QStringLiteral("a")).notes, stored.notes);
        } else {
            QCOMPARE(stored.title, QStringLiteral("typed"));
        }
    }

    // What is still unsaved when the workspace goes away is tried once more before the
    // store closes.
    void unsavedEditsAreTriedAtQuit()
    {
        Workspace w;
        w.seed({row(QStringLiteral("a"), QStringLiteral("2025-03-05"), 0),
                row(QStringLiteral("b"), QStringLiteral("2025-03-05"), 1)},
               {QStringLiteral("2025-03-05")});
        WorkspaceState &s = w.startAndLoad();
        refuseTaskChanges(w, true);
        // Two warnings are expected: one for the refused title and one for the refused notes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be saved")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be saved")));
        await(s.updateTitle(s.tasksForDate().first(), QStringLiteral("typed")));
        w.user.nextNotes =
            RichNotesResult{QStringLiteral("[{\"insert\":\"kept\\n\"}]"), QStringLiteral("kept")};
        QVERIFY(failed(s.editNotes(s.tasksForDate().last())));
        refuseTaskChanges(w, false);

        // Updates are accepted again by now. The held title and notes must be written during
        // teardown, before the store closes.
        w.state.reset(); // the screen goes away: teardown, then the store closes
        AppDatabase db(w.connection());
        const QList<TasksTableData> stored = await(db.getAllTasks()).toList();
        QCOMPARE(find(stored, QStringLiteral("a")).title, QStringLiteral("typed"));
        QCOMPARE(find(stored, QStringLiteral("b")).notes, std::optional<QString>(QStringLiteral("kept")));
    }

    void editNotes_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<std::optional<QString>>("storedNotes");
        // Plain text with content is stored exactly as returned.
        QTest::newRow("saved") << true << QStringLiteral("- [x] done")
                               << std::optional<QString>(QStringLiteral("- [x] done"));
        // Text made only of white space is stored as an empty string, not as absent notes.
        QTest::newRow("only white space stores empty text")
            << true << QStringLiteral("  \n ") << std::optional<QString>(QString());
        // No editor answer is queued, which models closing without saving: the old notes remain
        // and rich notes stay null.
        QTest::newRow("closed without saving")
            << false << QString() << std::optional<QString>(QStringLiteral("old"));
    }
    void editNotes()
    {
        QFETCH(bool, saved);
        QFETCH(QString, plain);
        QFETCH(std::optional<QString>, storedNotes);
        Workspace w;
        w.seed({row(QStringLiteral("a"), QStringLiteral("2025-03-05"), 0, QStringLiteral("work"), false,
                    false, QStringLiteral("old"))},
               {QStringLiteral("2025-03-05")});
        WorkspaceState &s = w.startAndLoad();
        if (saved)
            w.user.nextNotes = RichNotesResult{QStringLiteral("{\"type\":\"doc\"}"), plain};
        await(s.editNotes(s.tasksForDate().first()));
        // The editor opens with the plain stored notes; rich notes are null because the seed had
        // none.
        QCOMPARE(w.user.notesOpenedWith, QList<QString>{QStringLiteral("old")});
        QCOMPARE(w.user.richNotesOpenedWith, std::nullopt);
        const TasksTableData stored = find(w.storedTasks(), QStringLiteral("a"));
        QCOMPARE(stored.notes, storedNotes);
        QCOMPARE(stored.richNotes,
                 saved ? std::optional<QString>(QStringLiteral("{\"type\":\"doc\"}")) : std::nullopt);
        // The shown row must equal the stored record field for field.
        QCOMPARE(s.tasksForDate().first(), stored);
    }

    void refusedNotesReopenForTheRetry()
    {
        Workspace w;
        w.seed({row(QStringLiteral("a"), QStringLiteral("2025-03-05"), 0, QStringLiteral("work"), false,
                    false, QStringLiteral("old"))},
               {QStringLiteral("2025-03-05")});
        WorkspaceState &s = w.startAndLoad();
        const TasksTableData task = s.tasksForDate().first();
        await(s.database().close());
        w.user.nextNotes =
            RichNotesResult{QStringLiteral("[{\"insert\":\"new\\n\"}]"), QStringLiteral(" new ")};
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be saved")));
        QVERIFY(failed(s.editNotes(task)));
        // The editor returned " new ", and the held plain text is trimmed to "new".
        QCOMPARE(s.unsavedNotes().at(QStringLiteral("a")).plainText, QStringLiteral("new"));

        // The editor reopens with what the user saved, not with the stored notes.
        w.user.nextNotes.reset();
        await(s.editNotes(task));
        QCOMPARE(w.user.notesOpenedWith.last(), QStringLiteral("new"));
        QCOMPARE(w.user.richNotesOpenedWith,
                 std::optional<QString>(QStringLiteral("[{\"insert\":\"new\\n\"}]")));
    }

    void deleteAndUndoRestoresTheIdenticalRecord_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("titled") << QStringLiteral("Send the report")
                                << QStringLiteral("\u201CSend the report\u201D deleted | Undo");
        // An empty title is named "Untitled task" in the message; the curly quotes are part of the
        // text.
        QTest::newRow("untitled") << QString() << QStringLiteral("\u201CUntitled task\u201D deleted | Undo");
    }
    void deleteAndUndoRestoresTheIdenticalRecord()
    {
        QFETCH(QString, title);
        QFETCH(QString, message);
        Workspace w;
        // The seeded record has non-default id, created date, completed flag, notes and rich
        // notes, so undo is checked to restore every field rather than just recreate a row.
        TasksTableCompanion carried = row(QStringLiteral("x_roll_2025-03-05"), QStringLiteral("2025-03-05"),
                                          3, QStringLiteral("work"), false, true, QStringLiteral("notes"));
        carried.title = title;
        carried.dateCreated = QStringLiteral("2025-02-12");
        carried.richNotes = std::optional<QString>(QStringLiteral("{\"rich\":1}"));
        w.seed({carried}, {QStringLiteral("2025-03-05")});
        WorkspaceState &s = w.startAndLoad();
        const TasksTableData before = s.tasksForDate().first();
        await(s.deleteTask(before));
        QVERIFY(s.tasksForDate().isEmpty());
        QCOMPARE(w.user.messages, QStringList{message});
        QVERIFY(w.user.messageAction);
        // Runs the message's Undo action as a user tap would.
        w.user.messageAction();
        // The restore may finish on a later event loop turn, hence QTRY.
        QTRY_COMPARE(s.tasksForDate().size(), 1);
        QCOMPARE(s.tasksForDate().first(), before);
        QCOMPARE(w.storedOn(QStringLiteral("2025-03-05")).first(), before);
    }

    // The record handed in is the one a row was drawn with; the deletion, its bar and its
    // Undo take the item as it is now, edits the store refused included.
    void deleteTakesTheItemAsItIsNow_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("title");
        QTest::addColumn<std::optional<QString>>("notes");
        QTest::newRow("title saved since") << QStringLiteral("title") << QStringLiteral("Send the report")
                                           << std::optional<QString>(QStringLiteral("old"));
        QTest::newRow("title refused") << QStringLiteral("refused title") << QStringLiteral("Send the report")
                                       << std::optional<QString>(QStringLiteral("old"));
        QTest::newRow("notes refused") << QStringLiteral("refused notes") << QStringLiteral("a")
                                       << std::optional<QString>(QStringLiteral("new notes"));
    }
    void deleteTakesTheItemAsItIsNow()
    {
        QFETCH(QString, edit);
        QFETCH(QString, title);
        QFETCH(std::optional<QString>, notes);
        Workspace w;
        w.seed({row(QStringLiteral("a"), QStringLiteral("2025-03-05"), 0, QStringLiteral("work"), false,
                    false, QStringLiteral("old"))},
               {QStringLiteral("2025-03-05")});
        WorkspaceState &s = w.startAndLoad();
        const TasksTableData drawn = s.tasksForDate().first();
        // Only "title saved since" leaves updates accepted; the other two cases make the edit be
        // held as unsaved.
        if (edit != QLatin1String("title")) {
            refuseTaskChanges(w, true); // updates only: the delete and the undo still go through
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be saved")));
        }
        if (edit == QLatin1String("refused notes")) {
            w.user.nextNotes = RichNotesResult{QStringLiteral("[{\"insert\":\"new notes\\n\"}]"),
                                               QStringLiteral("new notes")};
            QVERIFY(failed(s.editNotes(drawn)));
        } else {
            // In the refused case this title is held; in the saved case it is written. Either way
            // the later deletion is expected to use it instead of the drawn title.
            await(s.updateTitle(drawn, title));
        }

        await(s.deleteTask(drawn));
        // The message names the current title even though the stale drawn record is passed in.
        QCOMPARE(w.user.messages,
                 QStringList{QStringLiteral("\u201C") + title + QStringLiteral("\u201D deleted | Undo")});
        // No unsaved entries may remain once the item is deleted; its held edits travel with the
        // deleted record instead.
        QVERIFY(s.unsavedTitles().empty() && s.unsavedNotes().empty());
        w.user.messageAction();
        QTRY_COMPARE(s.tasksForDate().size(), 1);
        const TasksTableData restored = w.storedOn(QStringLiteral("2025-03-05")).first();
        // In the notes case the expected title "a" is the seeded one, while the notes come from
        // the refused edit; undo must write both into the restored record.
        QCOMPARE(restored.title, title);
        QCOMPARE(restored.notes, notes);
        QCOMPARE(s.tasksForDate().first(), restored);
    }

    void reorder_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QList<qint64>>("stored"); // priorities of a, b, c after the move
        // to is a gap index from 0 to 3 among the three rows. Moving a to gap 3 puts it last, and
        // the section is renumbered from 0: b 0, c 1, a 2.
        QTest::newRow("first to the end") << 0 << 3 << QStringList{"b", "c", "a"} << QList<qint64>{2, 0, 1};
        // c moves to gap 0, and renumbering gives c 0, a 1, b 2.
        QTest::newRow("last to the top") << 2 << 0 << QStringList{"c", "a", "b"} << QList<qint64>{1, 2, 0};
        // Gap 2 lies directly after b, which is its own position, so the order is unchanged and
        // the priorities 5, 6, 7 stay untouched.
        QTest::newRow("onto its own place writes nothing")
            << 1 << 2 << QStringList{"a", "b", "c"} << QList<qint64>{5, 6, 7};
        QTest::newRow("same index writes nothing")
            << 1 << 1 << QStringList{"a", "b", "c"} << QList<qint64>{5, 6, 7};
    }
    void reorder()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, order);
        QFETCH(QList<qint64>, stored);
        Workspace w;
        w.seed({row(QStringLiteral("a"), QStringLiteral("2025-03-05"), 5),
                row(QStringLiteral("b"), QStringLiteral("2025-03-05"), 6),
                row(QStringLiteral("c"), QStringLiteral("2025-03-05"), 7),
                row(QStringLiteral("blk"), QStringLiteral("2025-03-05"), 9, QStringLiteral("work"), true),
                row(QStringLiteral("other"), QStringLiteral("2025-03-05"), 8, QStringLiteral("p2"))},
               {QStringLiteral("2025-03-05")});
        WorkspaceState &s = w.startAndLoad();
        QCOMPARE(idsOf(s.tasksForDate()), (QStringList{"a", "b", "c"}));
        QSignalSpy day(&s, &WorkspaceState::dayListsChanged);
        // The task is started but not yet awaited, to check that the new order appears at once.
        auto task = s.reorderTasks(s.tasksForDate(), from, to);
        // Shown before the store answers.
        QCOMPARE(idsOf(s.tasksForDate()), order);
        await(std::move(task));
        QCOMPARE(idsOf(s.tasksForDate()), order);
        const QList<TasksTableData> rows = w.storedTasks();
        QCOMPARE(prioritiesOf(rows, {"a", "b", "c"}), stored);
        // Sections other than the reordered one keep their stored priorities.
        QCOMPARE(prioritiesOf(rows, {"blk", "other"}), (QList<qint64>{9, 8}));
    }

    void createProject_data()
    {
        QTest::addColumn<std::optional<QString>>("typed");
        QTest::addColumn<QString>("stored"); // empty: nothing created
        QTest::newRow("trimmed") << std::optional<QString>(QStringLiteral("  Design  "))
                                 << QStringLiteral("Design");
        QTest::newRow("only spaces") << std::optional<QString>(QStringLiteral("   ")) << QString();
        QTest::newRow("cancelled") << std::optional<QString>() << QString();
    }
    void createProject()
    {
        QFETCH(std::optional<QString>, typed);
        QFETCH(QString, stored);
        Workspace w;
        WorkspaceState &s = w.startAndLoad();
        s.selectDate(QDate(2025, 3, 1).startOfDay());
        // Set before creation so the test can confirm that the new project keeps the selected day
        // and the focused row.
        s.selectRow(QStringLiteral("row"));
        w.user.nextProjectName = typed;
        await(s.createProject());
        // The dialog opens exactly once whatever is typed, cancel included.
        QCOMPARE(w.user.projectDialogs, 1);
        if (stored.isEmpty()) {
            // Blank or cancelled input creates nothing and leaves the default project "work"
            // selected.
            QCOMPARE(s.projects().size(), 1);
            QCOMPARE(s.selectedProjectId(), QStringLiteral("work"));
            return;
        }
        QCOMPARE(s.projects().size(), 2);
        const ProjectFolder made = s.projects().last();
        QCOMPARE(made.name, stored);
        // New project ids must be exactly sixteen digits.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{16}$")).match(made.id).hasMatch(),
                 qPrintable(made.id));
        // Creating a project switches the selection to it.
        QCOMPARE(s.selectedProjectId(), made.id);
        QCOMPARE(s.selectedProjectName(), stored);
        QCOMPARE(s.selectedDate().date(), QDate(2025, 3, 1));
        QCOMPARE(s.focusTaskId(), std::optional<QString>(QStringLiteral("row")));
    }

    void showAnalyticsHandsOverTheLists()
    {
        Workspace w;
        WorkspaceState &s = w.startAndLoad();
        // The project need not exist; the analytics page must receive the selected id as given.
        s.selectProject(QStringLiteral("p9"));
        s.showAnalytics();
        QVERIFY(w.user.analytics);
        // The analytics page receives the whole collection from tasks(), not the day's list.
        QCOMPARE(w.user.analytics->tasks, s.tasks().toList());
        QCOMPARE(w.user.analytics->projects, s.projects());
        QCOMPARE(w.user.analytics->sessions, s.sessions());
        QCOMPARE(w.user.analytics->selectedProjectId, QStringLiteral("p9"));
        s.openSettings();
        QCOMPARE(w.user.settingsPages, 1);
    }

    void focusSessionIsRecordedAndReloaded()
    {
        Workspace w;
        WorkspaceState &s = w.startAndLoad();
        // Records a completed 1500-second session, which must then appear in the reloaded session
        // list dated with the workspace's current day.
        await(s.recordFocusSession(true, 1500));
        QCOMPARE(s.sessions().size(), 1);
        QCOMPARE(s.sessions().first().seconds, 1500);
        QCOMPARE(s.sessions().first().date, QStringLiteral("2025-03-05"));
    }

    void showPomodoro_data()
    {
        // The permission status is given as a QVariant holding a string.
        QTest::addColumn<QVariant>("status");
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<bool>("tornDown");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<int>("sheets");
        QTest::newRow("authorised and on: straight to the sheet")
            << QVariant(QStringLiteral("authorized")) << true << false << QStringList{} << 1;
        QTest::newRow("denied: asked, sheet all the same")
            << QVariant(QStringLiteral("denied")) << true << false << QStringList{"Open Settings"} << 1;
        QTest::newRow("switch off: asked to enable")
            << QVariant(QStringLiteral("authorized")) << false << false << QStringList{"Enable"} << 1;
        QTest::newRow("screen gone: nothing opens")
            << QVariant(QStringLiteral("denied")) << true << true << QStringList{} << 0;
    }
    void showPomodoro()
    {
        QFETCH(QVariant, status);
        QFETCH(bool, switchOn);
        QFETCH(bool, tornDown);
        QFETCH(QStringList, prompts);
        QFETCH(int, sheets);
        Workspace w;
        w.statusAnswer = status;
        w.preferences->setBool(PreferenceKeys::notificationsEnabled, switchOn);
        WorkspaceState &s = w.startAndLoad();
        if (tornDown)
            s.teardown();
        await(s.showPomodoro());
        QCOMPARE(w.user.focusPrompts, prompts);
        QCOMPARE(w.user.focusSheets, sheets);
    }

    void completedCountdownIsRecordedAndReloaded()
    {
        Workspace w;
        WorkspaceState &s = w.startAndLoad();
        QSignalSpy remaining(&s.pomodoro(), &PomodoroTimer::pomodoroRemainingChanged);
        QSignalSpy tasks(&s, &WorkspaceState::tasksChanged);
        // A two-second countdown: two ticks run it down to zero, which completes it.
        s.pomodoro().resetPomodoro(qint64(2));
        s.pomodoro().startPomodoro();
        s.pomodoro().tick();
        s.pomodoro().tick();
        // The session is expected to appear only after an event loop turn, hence QTRY.
        QTRY_COMPARE(s.sessions().size(), 1);
        QCOMPARE(s.sessions().first().seconds, 2);
        QVERIFY(s.sessions().first().completed);
        QCOMPARE(w.alertSound.plays(), 1);
        // At least one remaining-time change is expected per tick.
        QVERIFY(remaining.size() >= 2);
        QCOMPARE(tasks.size(), 1); // the ticks alone redraw nothing but the timer's listeners
    }

    // Every change the user asks for that the store refuses is announced once, with the
    // store's words and the file, so the screen can say so; nothing is announced twice.
    void refusedWritesAreAnnounced_data()
    {
        QTest::addColumn<QString>("operation");
        // One data row per operation; each run performs only that operation against a closed
        // store.
        for (const char *operation :
             {"add", "toggle", "title", "notes", "delete", "reorder", "project", "focus"})
            QTest::newRow(operation) << QString::fromLatin1(operation);
    }
    void refusedWritesAreAnnounced()
    {
        QFETCH(QString, operation);
        Workspace w;
        w.seed({row(QStringLiteral("a"), QStringLiteral("2025-03-05"), 0),
                row(QStringLiteral("b"), QStringLiteral("2025-03-05"), 1)},
               {QStringLiteral("2025-03-05")});
        WorkspaceState &s = w.startAndLoad();
        const QList<TasksTableData> shown = s.tasksForDate();
        // With the database closed, every operation below hits a write error.
        await(s.database().close());
        QSignalSpy announced(&s, &WorkspaceState::writeFailed);
        // Queued editor and dialog answers let the notes and project operations reach their writes
        // instead of stopping at a cancelled dialog.
        w.user.nextNotes = RichNotesResult{QStringLiteral("[]"), QStringLiteral("new notes")};
        w.user.nextProjectName = QStringLiteral("Side");
        // Only title and notes are expected to log a warning, because both hold the refused edit.
        if (operation == QLatin1String("title") || operation == QLatin1String("notes"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be saved")));

        bool threw = false;
        if (operation == QLatin1String("add"))
            threw = failed(s.addTask(TaskKind::task));
        else if (operation == QLatin1String("toggle"))
            threw = failed(s.toggleTask(shown.first()));
        else if (operation == QLatin1String("title"))
            threw = failed(s.updateTitle(shown.first(), QStringLiteral("typed")));
        else if (operation == QLatin1String("notes"))
            threw = failed(s.editNotes(shown.first()));
        else if (operation == QLatin1String("delete"))
            threw = failed(s.deleteTask(shown.first()));
        else if (operation == QLatin1String("reorder"))
            threw = failed(s.reorderTasks(shown, 0, 2));
        else if (operation == QLatin1String("project"))
            threw = failed(s.createProject());
        else
            threw = failed(s.recordFocusSession(true, 60));

        // A refused title is kept for the next save rather than thrown.
        QCOMPARE(threw, operation != QLatin1String("title"));
        // Exactly one writeFailed per refused operation, never a repeat.
        QCOMPARE(announced.size(), 1);
        // The first argument of the first emission is the problem text.
        const QString problem = announced.first().first().toString();
        QVERIFY2(problem.contains(QStringLiteral("closed")), qPrintable(problem));
        QVERIFY2(problem.contains(QStringLiteral("tasks.sqlite")), qPrintable(problem));
        // The lists are left as the operation left them: no row vanished.
        QCOMPARE(s.tasksForDate().size(), shown.size());
        // A refused write shows no snackbar message; only writeFailed reports it.
        QCOMPARE(w.user.messages, QStringList());
    }

    void offerNotificationsOnce_data()
    {
        QTest::addColumn<bool>("askedBefore");
        QTest::addColumn<bool>("allow");
        QTest::addColumn<int>("offers");
        QTest::addColumn<bool>("requested");
        QTest::newRow("first start, allowed") << false << true << 1 << true;
        QTest::newRow("first start, not now") << false << false << 1 << false;
        QTest::newRow("asked before") << true << true << 0 << false;
    }
    void offerNotificationsOnce()
    {
        QFETCH(bool, askedBefore);
        QFETCH(bool, allow);
        QFETCH(int, offers);
        QFETCH(bool, requested);
        Workspace w;
        // The stored flag records whether the offer was already made on an earlier start.
        w.preferences->setBool(PreferenceKeys::notificationOnboardingAsked, askedBefore);
        w.user.allowNotifications = allow;
        WorkspaceState &s = w.startAndLoad();
        // Not before the screen has drawn its first frame.
        QCOMPARE(w.user.offers, 0);
        // The platform permission request is likewise held back until the first frame.
        QVERIFY(!w.methodsCalled().contains(QStringLiteral("request")));
        s.firstFrameDrawn();
        s.firstFrameDrawn(); // once, however often it is said
        // The offer may arrive on a later event loop turn after firstFrameDrawn, hence QTRY.
        QTRY_COMPARE(w.user.offers, offers);
        // The asked flag ends true in every case, so no later start offers again.
        QCOMPARE(w.preferences->boolValue(PreferenceKeys::notificationOnboardingAsked),
                 std::optional<bool>(true));
        // The platform request is made only when a first-start offer is accepted.
        QCOMPARE(w.methodsCalled().contains(QStringLiteral("request")), requested);
    }
};

// QTEST_MAIN supplies main. The moc include is needed because a Q_OBJECT class is declared in this
// .cpp file.
QTEST_MAIN(TestWorkspaceActions)
#include "tst_workspace_actions.moc"
