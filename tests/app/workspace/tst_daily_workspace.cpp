/*
 * Drives the day view on a real seeded workspace and store through Qt Test, checking the heading,
 * both sections, row contents, delayed title saves, reordering, focus and scrolling, Tab order,
 * delete with undo and failed writes. DayView seeds the store, starts and loads the state, and
 * only then builds a DailyWorkspace on that loaded state inside a themed window. Each test acts
 * either on WorkspaceState directly or through simulated mouse and keyboard input. It then
 * compares what the widgets show with what the store holds. QTRY_ waits cover store writes,
 * reloads and focus changes that land only after the event loop runs.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "database/date_key.h"
#include "notes/views/rich_notes_preview.h"
#include "quorvel/testing/flush_events.h"
#include "themed_root.h"
#include "workspace/views/daily_workspace.h"
#include "workspace/views/day_progress_bar.h"
#include "workspace/views/task_row.h"
#include "workspace/views/task_row_button.h"
#include "workspace/views/task_section.h"
#include "workspace_fixture.h"

using namespace quorvel;
using namespace quorvel::testing;

namespace {
// Every task() and blocker() row is assigned this day, and DayView seeds it by default. Tests that
// never select a date still find their rows shown, so the view opens on this day.
const QString today = QStringLiteral("2025-03-05");

// The day view on a real workspace and store, shown in a themed window.
struct DayView {
    // Seeds the rows and day keys, then starts and loads the state, and builds the view only after
    // that. The 900x1000 size matters to the scrolling test, whose 60 rows must overflow this
    // viewport. Waiting for exposure gives the rows real geometry and lets them take keyboard
    // focus.
    explicit DayView(const QList<TasksTableCompanion> &rows = {}, const QStringList &days = {today})
    {
        w.seed(rows, days);
        w.startAndLoad();
        view = root.add(new DailyWorkspace(*w.state, root.theme));
        root.widget.resize(900, 1000);
        root.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root.widget));
    }
    WorkspaceState &state() { return *w.state; }
    // Looks in TODAY first, then BLOCKERS. It returns null when neither section shows the id, so
    // QTRY_VERIFY(d.row(id)) waits for a row to appear.
    TaskRow *row(const QString &id) const
    {
        if (TaskRow *r = view->tasksSection()->row(id))
            return r;
        return view->blockersSection()->row(id);
    }
    // Ids in the order the section's rows() lists them, used to compare the displayed order after
    // adds, moves and deletes.
    QStringList shownIds(TaskSection *section) const
    {
        QStringList ids;
        for (TaskRow *r : section->rows())
            ids.append(r->id());
        return ids;
    }
    // Reads the store afresh on every call, so QTRY_COMPARE on a field of the result polls until a
    // pending write lands. An unknown id yields a default-constructed TasksTableData.
    TasksTableData stored(const QString &id) const
    {
        for (const TasksTableData &t : w.storedTasks()) {
            if (t.id == id)
                return t;
        }
        return {};
    }

    // Declared before root, so it is destroyed after root: the view, which holds a reference to
    // w's state, goes first.
    Workspace w;
    ThemedRoot root;
    // Set in the constructor through root.add.
    DailyWorkspace *view = nullptr;
};

// A non-blocker task on today with category "work". The fifth row() argument is the flag that
// blocker() sets to true.
TasksTableCompanion task(const QString &id, qint64 priority, bool completed = false)
{
    return row(id, today, priority, QStringLiteral("work"), false, completed);
}
TasksTableCompanion blocker(const QString &id, qint64 priority)
{
    return row(id, today, priority, QStringLiteral("work"), true);
}

// Whether the whole row shows in the view's viewport, once the layouts have placed it.
bool inSight(const DailyWorkspace *view, const QWidget *row)
{
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QRect box(row->mapTo(view->viewport(), QPoint(0, 0)), row->size());
    return view->viewport()->rect().contains(box);
}

// Climbs the parent chain from a widget to the TaskRow holding it. It returns null for a widget
// outside every row, such as a section's add button.
TaskRow *rowOf(QWidget *w)
{
    while (w && !qobject_cast<TaskRow *>(w))
        w = w->parentWidget();
    return qobject_cast<TaskRow *>(w);
}

// Presses the handle, moves by steps to `to` (in the view's coordinates) and releases.
void dragHandle(TaskRow *row, QWidget *view, const QPoint &to)
{
    QToolButton *handle = row->dragHandle();
    const QPoint start = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    const QPoint from = handle->mapTo(view, start);
    for (int step = 1; step <= 4; ++step) {
        // Four even steps toward the target: from (100,50) to (100,450) the moves land at y 150,
        // 250, 350 and 450.
        const QPoint at = from + (to - from) * step / 4;
        // The local position is mapped from the view's coordinates, and the global position is
        // mapped from that local one, so both agree.
        QMouseEvent move(QEvent::MouseMove, handle->mapFrom(view, at),
                         handle->mapToGlobal(handle->mapFrom(view, at)), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(handle, &move);
    }
    // Releases at the target itself, which equals the last move's position.
    QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFrom(view, to));
}
} // namespace

// Each private slot is a test, and each slot ending in _data supplies named rows for the slot of
// the same name.
class TestDailyWorkspace : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An empty tasksEmpty or blockersEmpty string means that section's empty box is expected
    // hidden.
    void headingSubtitleAndBar_data()
    {
        QTest::addColumn<QList<TasksTableCompanion>>("rows");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<bool>("bar");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("tasksEmpty");
        QTest::addColumn<QString>("blockersEmpty");
        // Used for any day other than today, both earlier (2025-03-01) and later (2025-03-09).
        const QString historical = QStringLiteral("Historical standup \u00B7 changes are saved");
        QTest::newRow("today, nothing")
            << QList<TasksTableCompanion>{} << today << QStringLiteral("Wednesday, 5 March")
            << QStringLiteral("0 of 0 tasks complete") << false << 0.0
            << QStringLiteral("Add the first task for today.")
            << QStringLiteral("Nothing blocking progress.");
        // Two of the five tasks are completed (a and c), so the subtitle reads 2 of 5 and the bar
        // fraction is 2/5 = 0.4. The three blockers enter neither count.
        QTest::newRow("today, 2 of 5, blockers not counted")
            << QList<TasksTableCompanion>{task("a", 0, true), task("b", 1),   task("c", 2, true),
                                          task("d", 3),       task("e", 4),   blocker("x", 0),
                                          blocker("y", 1),    blocker("z", 2)}
            << today << QStringLiteral("Wednesday, 5 March") << QStringLiteral("2 of 5 tasks complete")
            << true << 0.4 << QString() << QString();
        QTest::newRow("earlier day") << QList<TasksTableCompanion>{} << QStringLiteral("2025-03-01")
                                     << QStringLiteral("Saturday, 1 March") << historical << false << 0.0
                                     << QStringLiteral("No tasks were recorded.")
                                     << QStringLiteral("No blockers were recorded.");
        // A later day with one task hides the TODAY empty box, but the bar stays hidden and the
        // fraction stays 0 because the day is not today.
        QTest::newRow("later day, with tasks")
            << QList<TasksTableCompanion>{row("later", QStringLiteral("2025-03-09"), 0)}
            << QStringLiteral("2025-03-09") << QStringLiteral("Sunday, 9 March") << historical << false << 0.0
            << QString() << QStringLiteral("No blockers were recorded.");
    }
    void headingSubtitleAndBar()
    {
        QFETCH(QList<TasksTableCompanion>, rows);
        QFETCH(QString, day);
        QFETCH(QString, heading);
        QFETCH(QString, subtitle);
        QFETCH(bool, bar);
        QFETCH(double, fraction);
        QFETCH(QString, tasksEmpty);
        QFETCH(QString, blockersEmpty);
        // Seeds the rows before choosing the day, so each day is read from the store rather than
        // built from scratch.
        DayView d(rows);
        d.state().selectDate(dateOfKey(day).startOfDay());
        QCOMPARE(d.view->heading()->text(), heading);
        QCOMPARE(d.view->subtitle()->text(), subtitle);
        QCOMPARE(d.view->progressBar()->isVisible(), bar);
        QCOMPARE(d.view->progressBar()->fraction(), fraction);
        // Pairs each section with its expected empty text. The box must show exactly when a text
        // is expected, and then the label must match it.
        for (auto [section, empty] : {std::pair{d.view->tasksSection(), tasksEmpty},
                                      std::pair{d.view->blockersSection(), blockersEmpty}}) {
            QCOMPARE(section->emptyBox()->isVisible(), !empty.isEmpty());
            if (!empty.isEmpty())
                QCOMPARE(section->emptyLabel()->text(), empty);
        }
        // The section titles stay TODAY and BLOCKERS for every data row, historical days included.
        QCOMPARE(d.view->tasksSection()->titleLabel()->text(), QStringLiteral("TODAY"));
        QCOMPARE(d.view->blockersSection()->titleLabel()->text(), QStringLiteral("BLOCKERS"));
    }

    void plusAddsWithTheFocusInTheTitle_data()
    {
        QTest::addColumn<bool>("blockers");
        QTest::newRow("task") << false;
        QTest::newRow("blocker") << true;
    }
    // Adds through a section's plus button on a past day. The new item takes the selected date,
    // not today, and its row gets the caret, the highlight and its actions.
    void plusAddsWithTheFocusInTheTitle()
    {
        QFETCH(bool, blockers);
        DayView d;
        d.state().selectDate(QDate(2025, 3, 1).startOfDay());
        TaskSection *section = blockers ? d.view->blockersSection() : d.view->tasksSection();
        QCOMPARE(section->addButton()->toolTip(),
                 blockers ? QStringLiteral("Add blocker") : QStringLiteral("Add task"));
        section->addButton()->click();
        // The row appears only after the add completes, hence the wait.
        QTRY_COMPARE(section->rows().size(), 1);
        TaskRow *added = section->rows().first();
        QTRY_VERIFY(added->titleField()->hasFocus());
        QCOMPARE(added->task().isBlocker, blockers);
        QCOMPARE(added->task().dateAssigned, QStringLiteral("2025-03-01"));
        QVERIFY(added->isHighlighted());
        QVERIFY(added->actionsShown());
    }

    // Keystrokes start a pending save instead of emitting at once. titleChanged fires once per
    // pause, carrying the whole title, and the test pins the delay at 350 ms. Moving focus away
    // neither flushes nor cancels the pending save.
    void typingSavesOncePerPause()
    {
        DayView d;
        d.view->tasksSection()->addButton()->click();
        QTRY_COMPARE(d.view->tasksSection()->rows().size(), 1);
        TaskRow *r = d.view->tasksSection()->rows().first();
        QTRY_VERIFY(r->titleField()->hasFocus());
        QSignalSpy saves(r, &TaskRow::titleChanged);
        QTest::keyClicks(r->titleField(), QStringLiteral("Buy"));
        // Three keys typed synchronously have produced no emission yet.
        QCOMPARE(saves.size(), 0);
        QVERIFY(r->isSavePending());
        QCOMPARE(r->saveTimer().interval(), 350);
        QTRY_COMPARE(saves.size(), 1);
        // The title travels as the signal's second argument.
        QCOMPARE(saves.at(0).at(1).toString(), QStringLiteral("Buy"));
        QTRY_COMPARE(d.stored(r->id()).title, QStringLiteral("Buy"));
        QTest::keyClicks(r->titleField(), QStringLiteral(" milk"));
        QTRY_COMPARE(saves.size(), 2);
        QCOMPARE(saves.at(1).at(1).toString(), QStringLiteral("Buy milk"));
        QTRY_COMPARE(d.stored(r->id()).title, QStringLiteral("Buy milk"));
        // Leaving the field saves nothing by itself.
        QTest::keyClicks(r->titleField(), QStringLiteral("!"));
        // Takes focus off the title field. The pending save must survive this and fire on its own
        // delay.
        d.view->tasksSection()->addButton()->setFocus();
        QVERIFY(r->isSavePending());
        QTRY_COMPARE(saves.size(), 3);
        QTRY_COMPARE(d.stored(r->id()).title, QStringLiteral("Buy milk!"));
    }

    // Return emits the save at once with nothing left pending, inserts a new item right after the
    // current one, and moves the caret there.
    void returnSavesAtOnceAndAddsTheNext()
    {
        DayView d({task("first", 0), task("last", 1)});
        TaskRow *first = d.row(QStringLiteral("first"));
        QTest::mouseClick(first->titleField(), Qt::LeftButton);
        QTRY_VERIFY(first->titleField()->hasFocus());
        // Clicking a title makes its row the state's focused task.
        QCOMPARE(d.state().focusTaskId(), std::optional<QString>(QStringLiteral("first")));
        QSignalSpy saves(first, &TaskRow::titleChanged);
        first->titleField()->selectAll();
        QTest::keyClicks(first->titleField(), QStringLiteral("Renamed"));
        QTest::keyClick(first->titleField(), Qt::Key_Return);
        QCOMPARE(saves.size(), 1);
        QVERIFY(!first->isSavePending());
        // Three rows with first and last unchanged at the ends, so the new item sits at index 1.
        QTRY_COMPARE(d.view->tasksSection()->rows().size(), 3);
        const QStringList ids = d.shownIds(d.view->tasksSection());
        QCOMPARE(ids.first(), QStringLiteral("first"));
        QCOMPARE(ids.last(), QStringLiteral("last"));
        TaskRow *added = d.view->tasksSection()->rows().at(1);
        QTRY_VERIFY(added->titleField()->hasFocus());
        QCOMPARE(d.stored(QStringLiteral("first")).title, QStringLiteral("Renamed"));
        // After all posted events have run, the count is still 1: neither the timer nor the focus
        // change repeats the save Return already made.
        flushPostedEvents();
        QCOMPARE(saves.size(), 1);
    }

    // The created date differs from the assigned day only in the middle row. A same-day or
    // unparseable created date shows no carried line.
    void carriedLine_data()
    {
        QTest::addColumn<QString>("created");
        QTest::addColumn<QString>("line");
        QTest::newRow("made today") << today << QString();
        QTest::newRow("carried from 12 Feb")
            << QStringLiteral("2025-02-12") << QStringLiteral("Carried from 12 Feb 2025");
        QTest::newRow("unreadable date") << QStringLiteral("someday") << QString();
    }
    void carriedLine()
    {
        QFETCH(QString, created);
        QFETCH(QString, line);
        TasksTableCompanion carried = task(QStringLiteral("a_roll_1"), 0);
        carried.dateCreated = created;
        DayView d({carried});
        d.state().selectRow(QStringLiteral("a_roll_1"));
        TaskRow *r = d.row(QStringLiteral("a_roll_1"));
        // carriedLink() may be null when a row never needed the link, and that counts as not
        // shown.
        QCOMPARE(r->carriedLink() && r->carriedLink()->isVisible(), !line.isEmpty());
        if (line.isEmpty())
            return;
        QCOMPARE(r->carriedLink()->text(), line);
        QCOMPARE(r->carriedLink()->toolTip(), QStringLiteral("Go to original date"));
        // Following the link jumps to the creation date and clears the focused task.
        r->carriedLink()->click();
        QCOMPARE(d.state().selectedDate().date(), QDate(2025, 2, 12));
        QCOMPARE(d.state().focusTaskId(), std::nullopt);
    }

    // No notes and empty notes both mean no panel and an "Add notes" tooltip. Only real text shows
    // the preview.
    void notesPanel_data()
    {
        QTest::addColumn<std::optional<QString>>("notes");
        QTest::addColumn<bool>("panel");
        QTest::newRow("none") << std::optional<QString>() << false;
        QTest::newRow("empty") << std::optional<QString>(QString()) << false;
        QTest::newRow("a heading and a list")
            << std::optional<QString>(QStringLiteral("# Plan\n\n- one\n- two")) << true;
    }
    void notesPanel()
    {
        QFETCH(std::optional<QString>, notes);
        QFETCH(bool, panel);
        // The seventh row() argument carries the notes.
        DayView d({row(QStringLiteral("a"), today, 0, QStringLiteral("work"), false, false, notes)});
        TaskRow *r = d.row(QStringLiteral("a"));
        QCOMPARE(r->notesPanel() && r->notesPanel()->isVisible(), panel);
        QCOMPARE(r->notesButton()->toolTip(),
                 panel ? QStringLiteral("Edit notes") : QStringLiteral("Add notes"));
        if (!panel)
            return;
        QCOMPARE(r->notesPreview()->notes(), *notes);
        QCOMPARE(r->openNotesButton()->toolTip(), QStringLiteral("Open notes editor"));
        // A double click on the preview opens the editor, as on the rest of the panel.
        QTest::mouseDClick(r->notesPreview()->viewport(), Qt::LeftButton);
        QTRY_COMPARE(d.w.user.notesOpenedWith, QList<QString>{*notes});
        // The open-notes button opens the editor a second time.
        r->openNotesButton()->click();
        QTRY_COMPARE(d.w.user.notesOpenedWith.size(), 2);
    }

    // Completion shows in both the tooltip and a struck-out title. The drag handle's accessible
    // name and 32x40 size are also pinned here.
    void completedRowLooksCompleted()
    {
        DayView d({task("done", 0, true), task("open", 1)});
        TaskRow *done = d.row(QStringLiteral("done"));
        QCOMPARE(done->completionButton()->toolTip(), QStringLiteral("Mark open"));
        QVERIFY(done->titleField()->font().strikeOut());
        TaskRow *open = d.row(QStringLiteral("open"));
        QCOMPARE(open->completionButton()->toolTip(), QStringLiteral("Mark complete"));
        QVERIFY(!open->titleField()->font().strikeOut());
        QCOMPARE(open->dragHandle()->accessibleName(), QStringLiteral("Reorder task"));
        QCOMPARE(open->dragHandle()->size(), QSize(32, 40));
        QCOMPARE(open->deleteButton()->toolTip(), QStringLiteral("Delete task"));
    }

    // A title longer than its field shows its start whenever the field has no focus, however
    // the text got there, and the tooltip holds the whole of it.
    void longTitleShowsItsStart_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("a row made for it") << "made";
        QTest::newRow("a reload with a new title") << "reloaded";
        QTest::newRow("a row reused from another day") << "reused";
        QTest::newRow("typed, then Tab") << "typed";
    }
    // The title must measure more than twice the field's width, so the field cannot show it all
    // and must choose a scroll position. After painting, the caret sits at 0 and its rectangle
    // starts inside the width of "Start of a title ", proving the first characters are the visible
    // ones.
    void longTitleShowsItsStart()
    {
        QFETCH(QString, how);
        const QString start = QStringLiteral("Start of a title ");
        QString longTitle = start;
        // "Start of a title " is 17 characters and each chunk is 40, so six chunks bring it to 257
        // (past 240), and the ending makes 268.
        while (longTitle.size() < 240)
            longTitle += QStringLiteral("that goes on past the end of its field, ");
        longTitle += QStringLiteral("and its end");
        // A row on another day already holding the long title, so the "reused" case can switch a
        // row from a short title to it.
        TasksTableCompanion other =
            row(QStringLiteral("other"), QStringLiteral("2025-03-01"), 0, QStringLiteral("work"));
        other.title = longTitle;
        // Row a starts with the long title only in the "made" case; the other cases give it
        // "short" and then change it.
        DayView d({row(QStringLiteral("a"), today, 0, QStringLiteral("work"), false, false, std::nullopt,
                       how == QLatin1String("made") ? longTitle : QStringLiteral("short")),
                   task("b", 1), other});
        QString id = QStringLiteral("a");
        if (how == QLatin1String("reloaded")) {
            // Writes behind the view's back, then reloads, so the existing row has its text
            // replaced.
            await(d.state().database().updateTaskFields(id, {.title = longTitle}));
            await(d.state().loadTasks());
        } else if (how == QLatin1String("reused")) {
            // Switching day makes a row show "other", and its long title must still show from the
            // start.
            d.state().selectDate(dateOfKey(QStringLiteral("2025-03-01")).startOfDay());
            id = QStringLiteral("other");
        } else if (how == QLatin1String("typed")) {
            QLineEdit *field = d.row(id)->titleField();
            QTest::mouseClick(field, Qt::LeftButton);
            QTRY_VERIFY(field->hasFocus());
            field->selectAll();
            // Types the long title and leaves with Tab, so the field loses focus after editing
            // near the end.
            QTest::keyClicks(field, longTitle);
            QTest::keyClick(field, Qt::Key_Tab);
            QVERIFY(!field->hasFocus());
        }
        QLineEdit *field = d.row(id)->titleField();
        QCOMPARE(field->text(), longTitle);
        QVERIFY(QFontMetrics(field->font()).horizontalAdvance(longTitle) > 2 * field->width());
        // Drawn as it shows: the caret's place is where the shown text starts.
        field->grab();
        QCOMPARE(field->cursorPosition(), 0);
        const int caret = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
        QVERIFY2(caret < QFontMetrics(field->font()).horizontalAdvance(start),
                 qPrintable(QString::number(caret)));
        QCOMPARE(field->toolTip(), longTitle);
    }

    // A row the program gives the caret or the highlight is scrolled into sight on a day
    // longer than the view: a new task or blocker, the next item after Return, a row moved
    // past the edge with Alt+Down, a search result far down another day.
    void programmaticFocusScrollsIntoSight_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("new task (Ctrl+N)") << "task";
        QTest::newRow("new blocker (Ctrl+Shift+N)") << "blocker";
        QTest::newRow("Return on the last row in sight") << "return";
        QTest::newRow("Alt+Down past the edge") << "move";
        QTest::newRow("Alt+Up past the edge") << "moveUp";
        QTest::newRow("search result far down") << "search";
    }
    void programmaticFocusScrollsIntoSight()
    {
        QFETCH(QString, how);
        const QString otherDay = QStringLiteral("2025-03-01");
        QList<TasksTableCompanion> rows;
        // Sixty tasks on today and sixty on the other day, with zero-padded ids such as t07. Only
        // o55 is titled Needle, so searching for it finds exactly one item far down its day.
        for (int i = 0; i < 60; ++i) {
            rows.append(task(QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0')), i));
            rows.append(row(QStringLiteral("o%1").arg(i, 2, 10, QLatin1Char('0')), otherDay, i,
                            QStringLiteral("work"), false, false, std::nullopt,
                            i == 55 ? QStringLiteral("Needle") : QStringLiteral("Hay %1").arg(i)));
        }
        DayView d(rows);
        DailyWorkspace *view = d.view;
        TaskSection *tasks = view->tasksSection();
        // Precondition: at 900x1000 the last of the sixty rows is off-screen, so every case has
        // room to go out of sight.
        QVERIFY(!inSight(view, tasks->rows().last()));
        // The last row whole in sight, and the first one past it.
        const auto lastInSight = [&] {
            TaskRow *last = nullptr;
            for (TaskRow *r : tasks->rows()) {
                if (inSight(view, r))
                    last = r;
            }
            return last;
        };

        QString target;
        if (how == QLatin1String("task") || how == QLatin1String("blocker")) {
            const TaskKind kind = how == QLatin1String("task") ? TaskKind::task : TaskKind::blocker;
            // Adds through the state rather than the button or shortcut. The target is whatever
            // task the state focuses afterwards.
            await(d.state().addTask(kind));
            target = d.state().focusTaskId().value_or(QString());
        } else if (how == QLatin1String("return")) {
            TaskRow *edge = lastInSight();
            QTest::mouseClick(edge->titleField(), Qt::LeftButton);
            QTRY_VERIFY(edge->titleField()->hasFocus());
            // Return on the lowest visible row adds the next item just below it, which lies past
            // the edge.
            QTest::keyClick(edge->titleField(), Qt::Key_Return);
            // Waits until the caret has moved to the new item before reading its id.
            QTRY_VERIFY(d.state().focusTaskId() != edge->id());
            target = d.state().focusTaskId().value_or(QString());
        } else if (how == QLatin1String("move") || how == QLatin1String("moveUp")) {
            const bool down = how == QLatin1String("move");
            TaskRow *edge = lastInSight();
            if (!down) {
                // For Alt+Up, scrolls to the bottom and takes the first wholly visible row as the
                // edge, so moving it up three places carries it above the top.
                view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
                for (TaskRow *r : tasks->rows()) {
                    if (inSight(view, r)) {
                        edge = r;
                        break;
                    }
                }
            }
            QVERIFY(edge);
            target = edge->id();
            QTest::mouseClick(edge->titleField(), Qt::LeftButton);
            QTRY_VERIFY(edge->titleField()->hasFocus());
            // What the click set off is over before the moves.
            flushPostedEvents();
            // Each Alt+Down or Alt+Up must shift the row by exactly one place, waiting for each
            // move before the next key.
            const int from = tasks->rows().indexOf(edge);
            for (int step = 1; step <= 3; ++step) {
                QTest::keyClick(edge->titleField(), down ? Qt::Key_Down : Qt::Key_Up, Qt::AltModifier);
                QTRY_COMPARE(tasks->rows().indexOf(edge), from + (down ? step : -step));
            }
        } else {
            // Choosing the single result switches to the other day and targets o55, the 56th of
            // its 60 rows.
            d.state().setSearchText(QStringLiteral("Needle"));
            QCOMPARE(d.state().searchResults().size(), 1);
            d.state().chooseSearchResult(d.state().searchResults().toList().first());
            target = QStringLiteral("o55");
        }
        QTRY_VERIFY(d.row(target));
        TaskRow *shown = d.row(target);
        QTRY_VERIFY(inSight(view, shown));
        QVERIFY(shown->isHighlighted());
        // A chosen search result is highlighted without taking the caret, so focus is checked only
        // for the other cases.
        if (how != QLatin1String("search"))
            QTRY_VERIFY(shown->titleField()->hasFocus());
    }

    // A reload keeps each surviving row's widget; a focused field keeps what it shows.
    void reloadKeepsRowsAndTheFocusedText()
    {
        // Two items, each of whose row widget must survive the reload that changing b through the
        // state sets off.
        DayView d({task("a", 0), task("b", 1)});
        TaskRow *a = d.row(QStringLiteral("a"));
        TaskRow *b = d.row(QStringLiteral("b"));
        QTest::mouseClick(a->titleField(), Qt::LeftButton);
        QTRY_VERIFY(a->titleField()->hasFocus());
        // A caret in the middle of the text, which must also survive the reload.
        a->titleField()->setCursorPosition(1);
        await(d.state().database().updateTaskFields(QStringLiteral("a"),
                                                    {.title = QStringLiteral("from elsewhere")}));
        // Toggles b through the state after a's title was changed in the store behind the view.
        await(d.state().toggleTask(d.state().tasksForDate().at(1)));
        QCOMPARE(d.row(QStringLiteral("a")), a);
        QCOMPARE(d.row(QStringLiteral("b")), b);
        // The focused field keeps the text being edited and ignores the reloaded title.
        QCOMPARE(a->titleField()->text(), QStringLiteral("a"));
        QCOMPARE(a->titleField()->cursorPosition(), 1);
        QVERIFY(a->titleField()->hasFocus());
        QCOMPARE(b->completionButton()->toolTip(), QStringLiteral("Mark open"));
        // Once a's field loses focus, the next reload may replace its text with the stored title.
        b->deleteButton()->setFocus();
        await(d.state().loadTasks());
        QCOMPARE(a->titleField()->text(), QStringLiteral("from elsewhere"));
    }

    // Switching day fills the rows the last day left with the next day's items: each row
    // shows its own item and nothing of the one before, both ways.
    void anotherDayShowsOnlyItsOwnItems_data()
    {
        QTest::addColumn<bool>("toBusy");
        QTest::newRow("plain day to busy day") << true;
        QTest::newRow("busy day to plain day") << false;
    }
    // Ends on the target day after it has shown the other day, so each row the final day shows has
    // just been refilled from a different item.
    void anotherDayShowsOnlyItsOwnItems()
    {
        QFETCH(bool, toBusy);
        const QString busyDay = QStringLiteral("2025-03-09");
        // "done" is completed, has notes and was created on 2025-02-12, so it shows every optional
        // part: strike-out, the carried link and the notes panel.
        TasksTableCompanion done =
            row(QStringLiteral("done"), busyDay, 0, QStringLiteral("work"), false, true,
                QStringLiteral("# Plan\n\n- one"), QStringLiteral("Done and carried"));
        done.dateCreated = QStringLiteral("2025-02-12");
        const TasksTableCompanion noted =
            row(QStringLiteral("noted"), busyDay, 1, QStringLiteral("work"), false, false,
                QStringLiteral("`code`"), QStringLiteral("With notes"));
        DayView d({done, noted, task("p1", 0), task("p2", 1)});
        const QDateTime plain = dateOfKey(today).startOfDay();
        const QDateTime busy = dateOfKey(busyDay).startOfDay();
        // Shows the target, then the other day, then the target again.
        d.state().selectDate(toBusy ? busy : plain);
        d.state().selectDate(toBusy ? plain : busy);
        d.state().selectDate(toBusy ? busy : plain);
        const QStringList ids = toBusy ? QStringList{"done", "noted"} : QStringList{"p1", "p2"};
        QCOMPARE(d.shownIds(d.view->tasksSection()), ids);
        for (const QString &id : ids) {
            TaskRow *r = d.row(id);
            const TasksTableData stored = d.stored(id);
            // Every shown row must match its own stored item: title, caret at 0 with no undo
            // history, strike-out, tooltip, carried link only on "done", panel only with notes, no
            // pending save and no highlight.
            QCOMPARE(r->titleField()->text(), stored.title);
            QCOMPARE(r->titleField()->cursorPosition(), 0);
            QVERIFY(!r->titleField()->isUndoAvailable());
            QCOMPARE(r->titleField()->font().strikeOut(), stored.isCompleted);
            QCOMPARE(r->completionButton()->toolTip(),
                     stored.isCompleted ? QStringLiteral("Mark open") : QStringLiteral("Mark complete"));
            QCOMPARE(r->carriedLink() && r->carriedLink()->isVisible(), id == QLatin1String("done"));
            const QString notes = stored.notes.value_or(QString());
            QCOMPARE(r->notesPanel() && r->notesPanel()->isVisible(), !notes.isEmpty());
            if (!notes.isEmpty())
                QCOMPARE(r->notesPreview()->notes(), notes);
            QVERIFY(!r->isSavePending());
            QVERIFY(!r->isHighlighted());
        }
        // The link on the refilled row must point at done's own creation date, not a date left
        // over from an earlier item.
        if (toBusy) {
            d.row(QStringLiteral("done"))->carriedLink()->click();
            QCOMPARE(d.state().selectedDate().date(), QDate(2025, 2, 12));
        }
    }

    // A title typed on the day left is written to its own item when the row goes, and
    // never to the item the row shows next; the title of an item deleted meanwhile is let go.
    void heldBackTitleStaysWithItsItem()
    {
        const QString other = QStringLiteral("2025-03-01");
        DayView d({task("a", 0), task("gone", 1),
                   row(QStringLiteral("b"), other, 0, QStringLiteral("work"), false, true)});
        for (const QString &id : {QStringLiteral("a"), QStringLiteral("gone")}) {
            TaskRow *r = d.row(id);
            r->titleField()->setFocus(); // not chosen: the caret is not brought back to it
            // End moves the caret to the end, so " typed" is appended to the existing title.
            QTest::keyClick(r->titleField(), Qt::Key_End);
            QTest::keyClicks(r->titleField(), QStringLiteral(" typed"));
        }
        // The caret leaves the rows: both can show other items.
        d.view->tasksSection()->addButton()->setFocus();
        // "gone" still has an unsaved title at the moment it is deleted.
        QVERIFY(d.row(QStringLiteral("gone"))->isSavePending());
        await(d.state().deleteTask(d.row(QStringLiteral("gone"))->task()));
        QCOMPARE(d.shownIds(d.view->tasksSection()), QStringList{"a"});
        d.state().selectDate(dateOfKey(other).startOfDay());
        QCOMPARE(d.shownIds(d.view->tasksSection()), QStringList{"b"});
        // Every row, shown or kept aside: nothing left to write later.
        for (TaskRow *r : d.view->tasksSection()->findChildren<TaskRow *>())
            QVERIFY(!r->isSavePending());
        // The write for a lands later, hence the wait.
        QTRY_COMPARE(d.stored(QStringLiteral("a")).title, QStringLiteral("a typed"));
        QCOMPARE(d.stored(QStringLiteral("b")).title, QStringLiteral("b"));
        QCOMPARE(d.row(QStringLiteral("b"))->titleField()->text(), QStringLiteral("b"));
    }

    void searchResultHighlightsWithoutTheCaret()
    {
        // Two items on different days; only "old" matches the search.
        DayView d(
            {task("a", 0), row(QStringLiteral("old"), QStringLiteral("2025-03-01"), 0, QStringLiteral("work"),
                               false, false, std::nullopt, QStringLiteral("Old item"))});
        TaskRow *before = d.row(QStringLiteral("a"));
        // Gives a the caret first, so the check below shows the chosen result does not take it.
        QTest::mouseClick(before->titleField(), Qt::LeftButton);
        d.state().setSearchText(QStringLiteral("Old"));
        QVERIFY(d.view->tasksSection()->rows().isEmpty()); // the results took the view's place
        d.state().chooseSearchResult(d.state().searchResults().toList().first());
        TaskRow *chosen = d.row(QStringLiteral("old"));
        QVERIFY(chosen);
        // Runs any posted focus change before checking that the chosen row lacks the caret.
        flushPostedEvents();
        QVERIFY(chosen->isHighlighted());
        QVERIFY(chosen->actionsShown());
        QVERIFY(!chosen->titleField()->hasFocus());
    }

    void dragReordersOnlyItsOwnSection()
    {
        // Three tasks and two blockers, so dragging a task onto a blocker tests whether it can
        // cross sections.
        DayView d({task("a", 0), task("b", 1), task("c", 2), blocker("x", 0), blocker("y", 1)});
        TaskSection *tasks = d.view->tasksSection();
        TaskSection *blockers = d.view->blockersSection();
        // Into the BLOCKERS section: it stays in TODAY, at the end it can reach.
        TaskRow *a = d.row(QStringLiteral("a"));
        // Drops on the centre of the last blocker. The task stays in TODAY and moves to the last
        // place it can reach there, giving b, c, a with a at priority 2.
        dragHandle(a, d.view,
                   blockers->rows().last()->mapTo(d.view, blockers->rows().last()->rect().center()));
        QTRY_COMPARE(d.shownIds(tasks), (QStringList{"b", "c", "a"}));
        QCOMPARE(d.shownIds(blockers), (QStringList{"x", "y"}));
        // All five items are still stored on the day, and none became a blocker.
        QTRY_COMPARE(idsOf(d.w.storedOn(today)).size(), 5);
        for (const QString &id : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
            QVERIFY(!d.stored(id).isBlocker);
        QTRY_COMPARE(d.stored(QStringLiteral("a")).priority, 2);
        QCOMPARE(d.stored(QStringLiteral("x")).priority, 0);
        QCOMPARE(d.stored(QStringLiteral("y")).priority, 1);
        // The moved row keeps its widget through the reorder.
        QCOMPARE(d.row(QStringLiteral("a")), a);
        // Up to the top of its own section.
        dragHandle(a, d.view, tasks->rows().first()->mapTo(d.view, QPoint(20, 2)));
        QTRY_COMPARE(d.shownIds(tasks), (QStringList{"a", "b", "c"}));
        QTRY_COMPARE(d.stored(QStringLiteral("a")).priority, 0);
    }

    void keyboardReorders()
    {
        // Alt+Up and Alt+Down move the focused row one place, and the focus stays on it.
        DayView d({task("a", 0), task("b", 1), task("c", 2)});
        TaskRow *b = d.row(QStringLiteral("b"));
        QTest::mouseClick(b->titleField(), Qt::LeftButton);
        QTRY_VERIFY(b->titleField()->hasFocus());
        QTest::keyClick(b->titleField(), Qt::Key_Up, Qt::AltModifier);
        QTRY_COMPARE(d.shownIds(d.view->tasksSection()), (QStringList{"b", "a", "c"}));
        QVERIFY(b->titleField()->hasFocus());
        // An Alt+Up on the first row changes nothing, so the two Alt+Downs then take b from first
        // to last.
        QTest::keyClick(b->titleField(), Qt::Key_Up, Qt::AltModifier); // already first
        QTest::keyClick(b->titleField(), Qt::Key_Down, Qt::AltModifier);
        QTest::keyClick(b->titleField(), Qt::Key_Down, Qt::AltModifier);
        QTRY_COMPARE(d.shownIds(d.view->tasksSection()), (QStringList{"a", "c", "b"}));
        // The stored priority follows the shown place: b ends at index 2 and a at 0.
        QTRY_COMPARE(d.stored(QStringLiteral("b")).priority, 2);
        QCOMPARE(d.stored(QStringLiteral("a")).priority, 0);
    }

    // Tab reads the day as it is shown: each section's add button, then its rows in order,
    // each row's controls together with its notes, also for a row added, moved or given notes
    // after the view was made (rows and notes panels are made after both sections' headers).
    void tabFollowsTheRows()
    {
        DayView d({task("a", 0), task("b", 1), blocker("x", 0)});
        // Walks the focus chain from the TODAY add button and records only add buttons, titles and
        // open-notes buttons, matched by object name. The 200-step and 20-entry limits stop a
        // chain that never wraps.
        const auto tabOrder = [&d] {
            // Add buttons, titles (by row id) and the open-notes buttons, in Tab order.
            QStringList order;
            QWidget *w = d.view->tasksSection()->addButton();
            for (int i = 0; i < 200 && order.size() < 20; ++i, w = w->nextInFocusChain()) {
                if (w == d.view->blockersSection()->addButton())
                    order << QStringLiteral("+blocker");
                else if (w == d.view->tasksSection()->addButton())
                    order << QStringLiteral("+task");
                else if (w->objectName() == QLatin1String("titleField"))
                    order << rowOf(w)->id();
                else if (w->objectName() == QLatin1String("openNotesButton"))
                    order << QStringLiteral("notes");
                // Stops once the chain has come round to the TODAY add button again.
                if (order.size() > 1 && order.last() == QLatin1String("+task"))
                    break;
            }
            return order;
        };
        // The initial Tab order.
        QCOMPARE(tabOrder(), (QStringList{"+task", "a", "b", "+blocker", "x", "+task"}));

        // The added task's title must join the chain after b and before the BLOCKERS add button.
        d.view->tasksSection()->addButton()->click();
        QTRY_COMPARE(d.view->tasksSection()->rows().size(), 3);
        const QString added = d.view->tasksSection()->rows().last()->id();
        QTRY_COMPARE(tabOrder(), (QStringList{"+task", "a", "b", added, "+blocker", "x", "+task"}));

        TaskRow *a = d.row(QStringLiteral("a"));
        QTest::mouseClick(a->titleField(), Qt::LeftButton);
        QTRY_VERIFY(a->titleField()->hasFocus());
        // Moving a below b must move it in the Tab order too.
        QTest::keyClick(a->titleField(), Qt::Key_Down, Qt::AltModifier);
        QTRY_COMPARE(tabOrder(), (QStringList{"+task", "b", "a", added, "+blocker", "x", "+task"}));

        // The user stub answers the next notes editor with these notes, so clicking b's notes
        // button gives b a panel whose open button follows b's title.
        d.w.user.nextNotes = RichNotesResult{QStringLiteral("[]"), QStringLiteral("- one")};
        d.row(QStringLiteral("b"))->notesButton()->click();
        QTRY_COMPARE(tabOrder(), (QStringList{"+task", "b", "notes", "a", added, "+blocker", "x", "+task"}));
    }

    void contextMenuAndDelete()
    {
        DayView d({task("a", 0), task("b", 1)});
        TaskRow *a = d.row(QStringLiteral("a"));
        // openContextMenu returns the menu it built, so its actions can be read without showing
        // it.
        QMenu *menu = a->openContextMenu(a->mapToGlobal(QPoint(10, 10)));
        QStringList values;
        for (QAction *entry : menu->actions()) {
            if (!entry->isSeparator())
                values.append(entry->data().toString());
        }
        // Each entry's data holds its command name; the separator between the two has none and
        // sits at index 1.
        QCOMPARE(values, (QStringList{"notes", "delete"}));
        QCOMPARE(menu->actions().at(1)->isSeparator(), true);
        // Triggers delete, the last entry. The user stub records the message offering Undo.
        menu->actions().last()->trigger();
        QTRY_COMPARE(d.shownIds(d.view->tasksSection()), QStringList{"b"});
        QCOMPARE(d.w.user.messages, QStringList{QStringLiteral("\u201Ca\u201D deleted | Undo")});
    }

    // Delete acts on the item as it is now: a title saved since the row was drawn, or typed
    // a moment ago and still held back, is what the bar names and what Undo brings back.
    void deleteTakesTheTitleAsTyped_data()
    {
        QTest::addColumn<bool>("saved"); // the title's delay has passed before the delete
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("saved title, delete button") << true << false;
        QTest::newRow("held-back title, delete button") << false << false;
        QTest::newRow("saved title, context menu") << true << true;
        QTest::newRow("held-back title, context menu") << false << true;
    }
    // A freshly added item gets a typed title. It is deleted either after the save landed or while
    // it is still pending, through the button or the menu, and the message and Undo must both
    // carry the typed text.
    void deleteTakesTheTitleAsTyped()
    {
        QFETCH(bool, saved);
        QFETCH(bool, fromMenu);
        const QString typed = QStringLiteral("Send the report");
        DayView d({task("b", 0)});
        TaskSection *tasks = d.view->tasksSection();
        tasks->addButton()->click();
        QTRY_COMPARE(tasks->rows().size(), 2);
        TaskRow *r = tasks->rows().last();
        const QString id = r->id();
        QTRY_VERIFY(r->titleField()->hasFocus());
        QTest::keyClicks(r->titleField(), typed);
        if (saved) {
            // Waits until the delay has passed and the title is stored, so nothing is pending at
            // delete.
            QTRY_COMPARE(d.stored(id).title, typed);
            QVERIFY(!r->isSavePending());
        } else {
            QVERIFY(r->isSavePending());
        }
        // The context menu's last action is delete.
        if (fromMenu)
            r->openContextMenu(r->mapToGlobal(QPoint(10, 10)))->actions().last()->trigger();
        else
            r->deleteButton()->click();
        QTRY_COMPARE(d.shownIds(tasks), QStringList{"b"});
        QCOMPARE(d.w.user.messages,
                 QStringList{QStringLiteral("\u201CSend the report\u201D deleted | Undo")});

        // Runs the message's action, which is Undo. The item comes back after b with the typed
        // title in both the store and the field.
        d.w.user.messageAction();
        QTRY_COMPARE(d.shownIds(tasks), (QStringList{"b", id}));
        QCOMPARE(d.stored(id).title, typed);
        QCOMPARE(d.row(id)->titleField()->text(), typed);
    }

    // A title typed within its delay is written when its row goes away, whatever takes it.
    void pendingTitleSurvivesTheRowGoing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("another day") << QStringLiteral("day");
        QTest::newRow("another project") << QStringLiteral("project");
        QTest::newRow("search results") << QStringLiteral("search");
        QTest::newRow("teardown") << QStringLiteral("teardown");
    }
    // Types into a and then, before the delay passes, makes the row go in one of four ways. Each
    // way must still write "typed".
    void pendingTitleSurvivesTheRowGoing()
    {
        QFETCH(QString, how);
        DayView d({task("a", 0)});
        TaskRow *a = d.row(QStringLiteral("a"));
        QTest::mouseClick(a->titleField(), Qt::LeftButton);
        a->titleField()->selectAll();
        QTest::keyClicks(a->titleField(), QStringLiteral("typed"));
        QVERIFY(a->isSavePending());
        if (how == QLatin1String("day")) {
            d.state().selectDate(QDate(2025, 3, 1).startOfDay());
        } else if (how == QLatin1String("project")) {
            // Creates and loads another project, then selects it, which takes a out of view.
            await(d.state().database().createProject(QStringLiteral("p"), QStringLiteral("Other")));
            await(d.state().loadTasks());
            d.state().selectProject(QStringLiteral("p"));
        } else if (how == QLatin1String("search")) {
            // A search for text nothing matches makes the results take the rows' place.
            d.state().setSearchText(QStringLiteral("zzz"));
        } else {
            // Tears the state down, then reopens the store on the same connection to read what was
            // written before the state went away.
            d.state().teardown();
            d.w.state.reset();
            AppDatabase reopened(d.w.connection());
            bool found = false;
            for (const TasksTableData &t : await(reopened.getAllTasks()).toList()) {
                if (t.id == QLatin1String("a")) {
                    QCOMPARE(t.title, QStringLiteral("typed"));
                    found = true;
                }
            }
            QVERIFY(found);
            await(reopened.close());
            return;
        }
        // The row went away in every remaining case, and the held-back title still reaches the
        // store.
        QVERIFY(d.view->tasksSection()->rows().isEmpty());
        QTRY_COMPARE(d.stored(QStringLiteral("a")).title, QStringLiteral("typed"));
    }

    void refusedTitleIsMarkedUntilSaved()
    {
        // While writes are refused, the typed text stays in the field and a marks itself unsaved.
        // Rows that never failed have no mark at all.
        DayView d({task("a", 0), task("b", 1)});
        TaskRow *a = d.row(QStringLiteral("a"));
        // Makes the store refuse task writes, so a's delayed save fails.
        refuseTaskChanges(d.w, true);
        QTest::mouseClick(a->titleField(), Qt::LeftButton);
        QTest::keyClicks(a->titleField(), QStringLiteral(" kept"));
        // The mark shows only after the failed write, hence the wait.
        QTRY_VERIFY(a->unsavedMark() && a->unsavedMark()->isVisible());
        QCOMPARE(a->titleField()->text(), QStringLiteral("a kept"));
        QVERIFY(!d.row(QStringLiteral("b"))->unsavedMark());
        // Writes succeed again; the mark clears and a's title is stored once another write goes
        // through.
        refuseTaskChanges(d.w, false);
        d.row(QStringLiteral("b"))->completionButton()->click(); // the next write that succeeds
        QTRY_VERIFY(!a->unsavedMark()->isVisible());
        QTRY_COMPARE(d.stored(QStringLiteral("a")).title, QStringLiteral("a kept"));
    }

    void twoQuickClicksToggleTwice()
    {
        // Each click flips the tooltip at once. After everything settles, the stored item and the
        // row both agree it ended open: two toggles, not one lost.
        DayView d({task("a", 0)});
        TaskRow *a = d.row(QStringLiteral("a"));
        a->completionButton()->click();
        QCOMPARE(a->completionButton()->toolTip(), QStringLiteral("Mark open")); // at once
        a->completionButton()->click();
        QCOMPARE(a->completionButton()->toolTip(), QStringLiteral("Mark complete"));
        // Runs what the clicks posted, then waits for any load they started to finish before
        // reloading.
        flushPostedEvents();
        QTRY_VERIFY(!d.state().isLoading());
        await(d.state().loadTasks());
        QCOMPARE(d.stored(QStringLiteral("a")).isCompleted, false);
        QCOMPARE(a->completionButton()->toolTip(), QStringLiteral("Mark complete"));
    }
};

// Builds the application object and runs every private slot of the test class.
QTEST_MAIN(TestDailyWorkspace)
#include "tst_daily_workspace.moc"
