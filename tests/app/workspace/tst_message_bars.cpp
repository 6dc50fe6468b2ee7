#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <sqlite3.h>

#include "screen_fixture.h"
#include "ui/icon_button.h"
#include "ui/message_bar.h"
#include "ui/message_bar_stack.h"

using namespace quorvel;
using namespace quorvel::testing;

namespace {

// From now on the store refuses every change to the tasks with SQLite's words for a full
// disk; reads still work, as they do on a full disk.
void refuseWrites(const ScreenFixture &f)
{
    sqlite3 *db = nullptr;
    const QByteArray path = QDir(f.dir.path()).filePath(QStringLiteral("tasks.sqlite")).toUtf8();
    QCOMPARE(sqlite3_open(path.constData(), &db), SQLITE_OK);
    for (const char *when : {"INSERT", "UPDATE", "DELETE"}) {
        const QByteArray sql = QByteArrayLiteral("CREATE TRIGGER refuse_") + when + " BEFORE " + when +
                               " ON tasks_table BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;";
        QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_close(db);
}

// Changes to the tasks from now on: "all" refused, only those of row "a" refused, or "none".
void setRefusal(const ScreenFixture &f, const QString &which)
{
    sqlite3 *db = nullptr;
    const QByteArray path = QDir(f.dir.path()).filePath(QStringLiteral("tasks.sqlite")).toUtf8();
    QCOMPARE(sqlite3_open(path.constData(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    QByteArray sql = "DROP TRIGGER IF EXISTS refuse_update;";
    if (which != QLatin1String("none")) {
        sql += "CREATE TRIGGER refuse_update BEFORE UPDATE ON tasks_table ";
        if (which == QLatin1String("a"))
            sql += "WHEN OLD.id = 'a' ";
        sql += "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;";
    }
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QCOMPARE(rc, SQLITE_OK);
}

QStringList textsOf(const MessageBarStack *stack)
{
    QStringList texts;
    for (const MessageBar *bar : stack->bars())
        texts.append(bar->text());
    return texts;
}

} // namespace

class TestMessageBars : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A second deletion while the first bar is shown must not take the first undo away: the
    // bars stack, each keeps its record.
    void deletionsStackTheirUndoBars()
    {
        ScreenFixture f;
        TasksTableCompanion untitled =
            row(QStringLiteral("b"), QStringLiteral("2025-03-05"), 1, QStringLiteral("work"), false, true);
        untitled.title = QString();
        f.seed({row(QStringLiteral("a"), QStringLiteral("2025-03-05"), 0, QStringLiteral("work"), false,
                    false, QStringLiteral("notes of a"), QStringLiteral("Send the report")),
                untitled},
               {QStringLiteral("2025-03-05")});
        f.open();
        WorkspaceState &s = f.state();
        const TasksTableData a = s.tasksForDate().at(0);
        const TasksTableData b = s.tasksForDate().at(1);
        await(s.deleteTask(a));
        await(s.deleteTask(b));
        MessageBarStack *stack = f.screen->messageBars();
        QCOMPARE(textsOf(stack),
                 (QStringList{"\u201CSend the report\u201D deleted", "\u201CUntitled task\u201D deleted"}));
        QVERIFY(stack->isVisible());
        QVERIFY(s.tasksForDate().isEmpty());

        // Undo on the first bar brings back exactly that record; the second bar stays.
        QPushButton *undo =
            stack->bars().first()->findChild<QPushButton *>(QStringLiteral("messageBarAction"));
        QCOMPARE(undo->text(), QStringLiteral("Undo"));
        QTest::mouseClick(undo, Qt::LeftButton);
        QTRY_COMPARE(s.tasksForDate().size(), 1);
        QCOMPARE(s.tasksForDate().first(), a);
        QTRY_COMPARE(textsOf(stack), (QStringList{"\u201CUntitled task\u201D deleted"}));

        // Dismissing the other ends its undo for good.
        QTest::mouseClick(stack->bars().first()->findChild<IconButton *>(QStringLiteral("messageBarClose")),
                          Qt::LeftButton);
        QTRY_VERIFY(stack->bars().isEmpty());
        QTRY_VERIFY(!stack->isVisible());
        flushPostedEvents();
        QCOMPARE(s.tasksForDate().size(), 1);
    }

    // A refused write says so at once, beside an undo bar that is waiting, never behind it;
    // the lists stay as they were and typed text is kept.
    void refusedWriteShowsTheStoresError()
    {
        ScreenFixture f;
        f.seed({row(QStringLiteral("a"), QStringLiteral("2025-03-05"), 0, QStringLiteral("work"), false,
                    false, std::nullopt, QStringLiteral("Send the report")),
                row(QStringLiteral("b"), QStringLiteral("2025-03-05"), 1, QStringLiteral("work"), false,
                    false, std::nullopt, QStringLiteral("Plan"))},
               {QStringLiteral("2025-03-05")});
        f.open();
        WorkspaceState &s = f.state();
        await(s.deleteTask(s.tasksForDate().at(1)));
        MessageBarStack *stack = f.screen->messageBars();
        QCOMPARE(stack->bars().size(), 1);

        refuseWrites(f);
        const QList<TasksTableData> before = s.tasksForDate();
        QVERIFY(failed(s.toggleTask(before.first())));
        const QString file = QDir(f.dir.path()).filePath(QStringLiteral("tasks.sqlite"));
        const QString error =
            QStringLiteral("Could not save: database or disk is full (") + file + QStringLiteral(")");
        QCOMPARE(textsOf(stack), (QStringList{"\u201CPlan\u201D deleted", error}));
        QVERIFY(stack->errorBar()->isVisible());
        QVERIFY(stack->bars().first()->isVisible());
        QCOMPARE(s.tasksForDate(), before);

        // A title typed into a refused store stays on screen; the same error is not shown twice.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be saved")));
        await(s.updateTitle(before.first(), QStringLiteral("Send the final report")));
        QCOMPARE(s.tasksForDate().first().title, QStringLiteral("Send the final report"));
        QCOMPARE(textsOf(stack), (QStringList{"\u201CPlan\u201D deleted", error}));

        // Undo into a refused store fails visibly too, and keeps the record's bar gone.
        QTest::mouseClick(stack->bars().first()->findChild<QPushButton *>(QStringLiteral("messageBarAction")),
                          Qt::LeftButton);
        QTRY_COMPARE(textsOf(stack), QStringList{error});
        QVERIFY(s.tasksForDate().size() == 1);

        QTest::mouseClick(stack->errorBar()->findChild<IconButton *>(QStringLiteral("messageBarClose")),
                          Qt::LeftButton);
        QTRY_VERIFY(stack->bars().isEmpty());
    }

    // The error bar goes once everything refused has been written (or went with its item):
    // it never claims a failure that no longer holds. While a refused title still waits, it
    // stays, and it goes when that title is written at last.
    void errorBarGoesOnceAllIsSaved_data()
    {
        QTest::addColumn<QString>("refused"); // the change the store refused
        QTest::addColumn<QString>("next");    // the write that succeeds afterwards
        QTest::addColumn<bool>("stillRefusingA");
        QTest::newRow("a toggle, then another")
            << QStringLiteral("toggle") << QStringLiteral("toggle") << false;
        QTest::newRow("a title, then a toggle")
            << QStringLiteral("title") << QStringLiteral("toggle") << false;
        QTest::newRow("a title, its item deleted")
            << QStringLiteral("title") << QStringLiteral("delete") << false;
        QTest::newRow("a title still refused for its row")
            << QStringLiteral("title") << QStringLiteral("toggle") << true;
    }
    void errorBarGoesOnceAllIsSaved()
    {
        QFETCH(QString, refused);
        QFETCH(QString, next);
        QFETCH(bool, stillRefusingA);
        ScreenFixture f;
        f.seed({row(QStringLiteral("a"), QStringLiteral("2025-03-05"), 0),
                row(QStringLiteral("b"), QStringLiteral("2025-03-05"), 1)},
               {QStringLiteral("2025-03-05")});
        f.open();
        WorkspaceState &s = f.state();
        MessageBarStack *stack = f.screen->messageBars();
        const TasksTableData a = s.tasksForDate().at(0);
        const TasksTableData b = s.tasksForDate().at(1);

        setRefusal(f, QStringLiteral("all"));
        if (refused == QLatin1String("toggle")) {
            QVERIFY(failed(s.toggleTask(a)));
        } else {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be saved")));
            await(s.updateTitle(a, QStringLiteral("typed")));
        }
        QVERIFY(stack->errorBar() && stack->errorBar()->isVisible());

        setRefusal(f, stillRefusingA ? QStringLiteral("a") : QStringLiteral("none"));
        if (stillRefusingA) // the retry after the next write
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be saved")));
        if (next == QLatin1String("delete"))
            await(s.deleteTask(a));
        else
            await(s.toggleTask(b));
        f.settle();
        if (stillRefusingA) {
            QVERIFY(stack->errorBar() && stack->errorBar()->isVisible());
            QVERIFY(!s.unsavedTitles().empty());
            setRefusal(f, QStringLiteral("none"));
            await(s.toggleTask(b));
        }
        QTRY_VERIFY(!stack->errorBar());
        QVERIFY(s.unsavedTitles().empty());
        if (refused == QLatin1String("title") && next != QLatin1String("delete")) {
            for (const TasksTableData &t : f.stored()) {
                if (t.id == QLatin1String("a"))
                    QCOMPARE(t.title, QStringLiteral("typed"));
            }
        }
    }

    void stackHoldsItsBarsAtTheBottom()
    {
        testing::ThemedRoot root;
        root.widget.resize(900, 620);
        MessageBarStack stack(root.theme, root.widget);
        root.widget.show();
        int undone = 0;
        stack.showMessage(QStringLiteral("one"), QStringLiteral("Undo"), [&undone] { ++undone; });
        stack.showMessage(QStringLiteral("two"), QStringLiteral("Undo"), [&undone] { undone += 10; });
        stack.showError(QStringLiteral("first error"));
        stack.showError(QStringLiteral("second error"));
        QCOMPARE(textsOf(&stack), (QStringList{"one", "two", "second error"}));
        QVERIFY(stack.geometry().bottom() <= root.widget.height());
        QVERIFY(stack.geometry().bottom() > root.widget.height() - 40);

        MessageBar *two = stack.bars().at(1);
        two->trigger();
        two->trigger();
        QCOMPARE(undone, 10);
        QTRY_COMPARE(textsOf(&stack), (QStringList{"one", "second error"}));
        stack.bars().first()->dismiss();
        QTRY_COMPARE(textsOf(&stack), QStringList{"second error"});
        QCOMPARE(undone, 10);
    }
};

QTEST_MAIN(TestMessageBars)
#include "tst_message_bars.moc"
