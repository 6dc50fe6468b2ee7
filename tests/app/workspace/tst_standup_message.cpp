/*
 * Tests standupMessage, which turns a project's task history and a shown day into a three-part
 * text: Yesterday, Today and Blockers. The helper history() expands compact Item literals into
 * TaskList rows. message_data pairs each history with a shown date and the exact expected text,
 * and message compares them row by row. A last test checks that headings and dates stay English
 * when the default locale is German.
 */
#include <QTest>

#include "workspace/standup_message.h"

using namespace quorvel;

namespace {

// The project id passed in every call; Item defaults to the same id, so a row leaves the project
// only when it names another one, such as "home".
const QString work = QStringLiteral("work");

// Brace-initialised by position (title, day, completed, blocker, created, project, id), so a row
// that sets id must also spell out every field before it.
struct Item {
    const char *title;
    const char *day;
    bool completed = false;
    bool blocker = false;
    // When null, history() uses day as the created day, so the row was created on the day it is
    // assigned to.
    const char *created = nullptr; // the day it was first created, when carried
    const char *project = "work";
    // When null, history() makes "id-N", where N is the row's 1-based position.
    const char *id = nullptr; // a carried copy's id names its source: "<source>_roll_<day>"
};

// Every string field gets a value, so a test only states what it is about; ids and priorities
// follow list order.
TaskList history(std::initializer_list<Item> items)
{
    QList<TasksTableData> rows;
    // Counts from 1 in list order and serves as both priority and the generated id suffix, e.g. a
    // third row without an id becomes "id-3" with priority 3.
    qint64 priority = 0;
    for (const Item &item : items) {
        TasksTableData row;
        ++priority;
        row.id = item.id ? QString::fromLatin1(item.id) : QStringLiteral("id-%1").arg(priority);
        row.title = QString::fromUtf8(item.title);
        row.dateAssigned = QString::fromLatin1(item.day);
        // Blocker ages count from this value, so setting created on a blocker is how a test gives
        // it an age.
        row.dateCreated = QString::fromLatin1(item.created ? item.created : item.day);
        row.isCompleted = item.completed;
        row.isBlocker = item.blocker;
        row.priority = priority;
        row.projectId = QString::fromLatin1(item.project);
        rows.append(row);
    }
    return TaskList(rows);
}

} // namespace

class TestStandupMessage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void message_data()
    {
        // Column order must match the order of the << values in every newRow below.
        QTest::addColumn<TaskList>("tasks");
        QTest::addColumn<QDate>("shown");
        QTest::addColumn<QString>("expected");

        // The blocker was created on the 13th and is shown on the 16th, so 3 days. "Draft the
        // plan" is open on the 15th, so it is not done work, and it is not in Today because no
        // copy is assigned to the 16th.
        QTest::newRow("the example day")
            << history({{"Sent the report", "2026-12-15", true},
                        {"Draft the plan", "2026-12-15"},
                        {"Review the release notes", "2026-12-16"},
                        {"Waiting for the test machine", "2026-12-16", false, true, "2026-12-13"}})
            << QDate(2026, 12, 16)
            << QStringLiteral(
                   "Yesterday (Tue, 15 Dec)\n- Sent the report\nToday\n- Review the release notes\n"
                   "Blockers\n- Waiting for the test machine (3 days)");

        // With no earlier day the Yesterday heading has no date, and each empty section reads "-
        // nothing".
        QTest::newRow("first day ever: every section empty")
            << TaskList() << QDate(2026, 12, 16)
            << QStringLiteral("Yesterday\n- nothing\nToday\n- nothing\nBlockers\n- nothing");

        // Monday after a working Friday: the weekend had no items, the heading stays.
        QTest::newRow("monday after a friday")
            << history({{"Older", "2026-12-10", true},
                        {"Shipped the fix", "2026-12-11", true},
                        {"Still open friday", "2026-12-11"},
                        {"Plan the week", "2026-12-14"}})
            << QDate(2026, 12, 14)
            << QStringLiteral("Yesterday (Fri, 11 Dec)\n- Shipped the fix\nToday\n- Plan the week\n"
                              "Blockers\n- nothing");

        // The program carries open items forward on every day it runs, worked or not.
        QTest::newRow("a weekend of carried copies is not yesterday")
            << history({{"Shipped the fix", "2026-12-11", true, false, nullptr, "work", "f1"},
                        {"Still open friday", "2026-12-11", false, false, nullptr, "work", "f2"},
                        {"Still open friday", "2026-12-12", false, false, "2026-12-11", "work",
                         "f2_roll_2026-12-12"},
                        {"Still open friday", "2026-12-13", false, false, "2026-12-11", "work",
                         "f2_roll_2026-12-12_roll_2026-12-13"},
                        {"Still open friday", "2026-12-14", false, false, "2026-12-11", "work",
                         "f2_roll_2026-12-12_roll_2026-12-13_roll_2026-12-14"},
                        {"Plan the week", "2026-12-14"}})
            << QDate(2026, 12, 14)
            << QStringLiteral("Yesterday (Fri, 11 Dec)\n- Shipped the fix\nToday\n- Still open friday\n"
                              "- Plan the week\nBlockers\n- nothing");

        // The 16th and 17th hold only open carried copies, so Yesterday reaches back past them to
        // the 15th.
        QTest::newRow("a holiday opened but untouched")
            << history(
                   {{"Before the holiday", "2026-12-15", true, false, nullptr, "work", "h1"},
                    {"Open over it", "2026-12-15", false, false, nullptr, "work", "h2"},
                    {"Open over it", "2026-12-16", false, false, "2026-12-15", "work", "h2_roll_2026-12-16"},
                    {"Open over it", "2026-12-17", false, false, "2026-12-15", "work",
                     "h2_roll_2026-12-16_roll_2026-12-17"}})
            << QDate(2026, 12, 17)
            << QStringLiteral("Yesterday (Tue, 15 Dec)\n- Before the holiday\nToday\n- Open over it\n"
                              "Blockers\n- nothing");

        // Completing a copy makes its day count, so Saturday the 12th is Yesterday even though the
        // copy was carried there.
        QTest::newRow("completing a carried copy is work")
            << history({{"Carry me", "2026-12-11", false, false, nullptr, "work", "c1"},
                        {"Carry me", "2026-12-12", true, false, "2026-12-11", "work", "c1_roll_2026-12-12"},
                        {"Monday", "2026-12-14"}})
            << QDate(2026, 12, 14)
            << QStringLiteral("Yesterday (Sat, 12 Dec)\n- Carry me\nToday\n- Monday\nBlockers\n- nothing");

        // Ticked on the original after the copy was made: done, and not open again today.
        QTest::newRow("ticked after it was carried")
            << history(
                   {{"Ticked late", "2026-12-15", true, false, nullptr, "work", "t1"},
                    {"Ticked late", "2026-12-16", false, false, "2026-12-15", "work", "t1_roll_2026-12-16"},
                    {"Still to do", "2026-12-16"}})
            << QDate(2026, 12, 16)
            << QStringLiteral("Yesterday (Tue, 15 Dec)\n- Ticked late\nToday\n- Still to do\n"
                              "Blockers\n- nothing");

        // The source on Fri 11 is done, so all three open copies count as finished: Today has
        // nothing, and the weekend days are skipped.
        QTest::newRow("ticked on friday after the weekend's copies")
            << history({{"Late tick", "2026-12-11", true, false, nullptr, "work", "w1"},
                        {"Late tick", "2026-12-12", false, false, "2026-12-11", "work", "w1_roll_2026-12-12"},
                        {"Late tick", "2026-12-13", false, false, "2026-12-11", "work",
                         "w1_roll_2026-12-12_roll_2026-12-13"},
                        {"Late tick", "2026-12-14", false, false, "2026-12-11", "work",
                         "w1_roll_2026-12-12_roll_2026-12-13_roll_2026-12-14"}})
            << QDate(2026, 12, 14)
            << QStringLiteral("Yesterday (Fri, 11 Dec)\n- Late tick\nToday\n- nothing\nBlockers\n- nothing");

        // The open copy is dropped from Blockers because its source is done. The completed blocker
        // is not listed under Yesterday, but its day still sets the heading date.
        QTest::newRow("a blocker cleared after it was carried")
            << history({{"Waiting on access", "2026-12-15", true, true, nullptr, "work", "b1"},
                        {"Waiting on access", "2026-12-16", false, true, "2026-12-15", "work",
                         "b1_roll_2026-12-16"}})
            << QDate(2026, 12, 16)
            << QStringLiteral("Yesterday (Tue, 15 Dec)\n- nothing\nToday\n- nothing\nBlockers\n- nothing");

        // Open tasks come before done ones, and done ones get " (done)". Empty and whitespace-only
        // titles become "Untitled task".
        QTest::newRow("open first, then done; untitled and blank titles")
            << history({{"Done early", "2026-12-16", true},
                        {"", "2026-12-16"},
                        {"   ", "2026-12-16", true},
                        {"Open one", "2026-12-16"}})
            << QDate(2026, 12, 16)
            << QStringLiteral(
                   "Yesterday\n- nothing\nToday\n- Untitled task\n- Open one\n- Done early (done)\n"
                   "- Untitled task (done)\nBlockers\n- nothing");

        // Age is the shown day minus the created day: 0 gives no suffix, 1 gives "1 day", and 16
        // Nov to 16 Dec gives "30 days". A completed blocker is left out.
        QTest::newRow("blockers of several ages; a completed one left out")
            << history({{"New today", "2026-12-16", false, true},
                        {"Since yesterday", "2026-12-16", false, true, "2026-12-15"},
                        {"Since last month", "2026-12-16", false, true, "2026-11-16"},
                        {"Solved", "2026-12-16", true, true, "2026-12-01"}})
            << QDate(2026, 12, 16)
            << QStringLiteral("Yesterday\n- nothing\nToday\n- nothing\nBlockers\n- New today\n"
                              "- Since yesterday (1 day)\n- Since last month (30 days)");

        // A day with only a blocker counts as the day before; its open tasks are not done work.
        QTest::newRow("yesterday lists completed tasks only")
            << history({{"Done", "2026-12-15", true},
                        {"Not done", "2026-12-15"},
                        {"Cleared blocker", "2026-12-15", true, true}})
            << QDate(2026, 12, 16)
            << QStringLiteral("Yesterday (Tue, 15 Dec)\n- Done\nToday\n- nothing\nBlockers\n- nothing");

        // Rows of "home" are skipped entirely, so Yesterday falls back a week to the last "work"
        // day, the 9th.
        QTest::newRow("other projects are not read")
            << history({{"Theirs yesterday", "2026-12-15", true, false, nullptr, "home"},
                        {"Ours last week", "2026-12-09", true},
                        {"Theirs today", "2026-12-16", false, false, nullptr, "home"},
                        {"Their blocker", "2026-12-16", false, true, nullptr, "home"}})
            << QDate(2026, 12, 16)
            << QStringLiteral(
                   "Yesterday (Wed, 9 Dec)\n- Ours last week\nToday\n- nothing\nBlockers\n- nothing");

        // A past day shown: "yesterday" is relative to it, and later days are not read.
        QTest::newRow("a historical day")
            << history({{"Before", "2026-12-01", true},
                        {"That day", "2026-12-02"},
                        {"Later", "2026-12-03", true}})
            << QDate(2026, 12, 2)
            << QStringLiteral("Yesterday (Tue, 1 Dec)\n- Before\nToday\n- That day\nBlockers\n- nothing");

        // The line break becomes a space, so the entry stays on one line of the message.
        QTest::newRow("a title typed with a line break stays one entry")
            << history({{"Line one\nline two", "2026-12-16"}}) << QDate(2026, 12, 16)
            << QStringLiteral("Yesterday\n- nothing\nToday\n- Line one line two\nBlockers\n- nothing");
    }
    // Runs once for each row of message_data.
    void message()
    {
        QFETCH(TaskList, tasks);
        QFETCH(QDate, shown);
        QFETCH(QString, expected);
        QCOMPARE(standupMessage(tasks, work, shown), expected);
    }

    // The headings and dates are English whatever the system language.
    void englishUnderAnotherLocale()
    {
        // A default-constructed QLocale is a copy of the current default, kept so that it can be
        // restored.
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString text =
            standupMessage(history({{"Fertig", "2026-12-15", true}}), work, QDate(2026, 12, 16));
        // Restored before the check, because a failing QVERIFY2 returns at once and would leave
        // German as the default for the tests that follow.
        QLocale::setDefault(saved);
        // Only the first heading is checked; on failure the whole text is printed as the message.
        QVERIFY2(text.startsWith(QStringLiteral("Yesterday (Tue, 15 Dec)\n")), qPrintable(text));
    }
};

// Generates a main() that uses QCoreApplication, so the test runs without a GUI.
QTEST_GUILESS_MAIN(TestStandupMessage)
#include "tst_standup_message.moc"
