/*
 * Shows the selected day as a scroll area holding a centred column: heading, subtitle, progress
 * bar, then the task and blocker sections. Every workspace signal that can change the day calls
 * redraw, which reads the day's lists from the workspace and hands them to the sections; a change
 * in unsaved edits only refreshes the marks on the rows. Each row a section makes is passed to
 * bindRow, whose connections start the workspace's operations detached. A scroll to a row is
 * deferred through m_reveal until the rows are laid out and the view is visible.
 */
#include "workspace/views/daily_workspace.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>

#include "quorvel/toolkit/async.h"
#include "settings/theme_provider.h"
#include "ui/style.h"
#include "workspace/views/day_progress_bar.h"
#include "workspace/views/task_row.h"
#include "workspace/views/task_section.h"
#include "workspace/workspace_state.h"

namespace quorvel {

namespace {
// Always English (United States), whatever the system locale: the weekday's full name, the day
// number without a leading zero and the full month name, with no year.
QString headingOf(const QDateTime &date)
{
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(date.date(), QStringLiteral("dddd, d MMMM"));
}
} // namespace

DailyWorkspace::DailyWorkspace(WorkspaceState &state, const ThemeProvider &theme, QWidget *parent)
    : QScrollArea(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("dayView"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No nameless Tab stop: Tab goes to the rows, and the view scrolls to the one with focus.
    setFocusPolicy(Qt::NoFocus);

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("dayPage"));
    auto *centre = new QHBoxLayout(page);
    centre->setContentsMargins(28, 26, 28, 40);
    auto *content = new QWidget(page);
    content->setObjectName(QStringLiteral("dayContent"));
    content->setMaximumWidth(maximumContentWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_heading = plainLabel(content);
    m_heading->setObjectName(QStringLiteral("dayHeading"));
    setTextStyle(m_heading, TextStyleId::headlineMedium);
    setTextWeight(m_heading, TextWeight::semibold);
    column->addWidget(m_heading);
    column->addSpacing(4);
    m_subtitle = plainLabel(content);
    m_subtitle->setObjectName(QStringLiteral("daySubtitle"));
    setTextStyle(m_subtitle, TextStyleId::bodySmall);
    setTextRole(m_subtitle, TextRole::secondary);
    column->addWidget(m_subtitle);
    column->addSpacing(10);
    m_progress = new DayProgressBar(theme, content);
    column->addWidget(m_progress);
    column->addSpacing(24);

    m_tasks = new TaskSection(QStringLiteral("TODAY"), theme, content);
    column->addWidget(m_tasks);
    column->addSpacing(28);
    m_blockers = new TaskSection(QStringLiteral("BLOCKERS"), theme, content);
    column->addWidget(m_blockers);
    column->addStretch(1);
    centre->addWidget(content, 1, Qt::AlignTop);
    // Centred at its maximum width: the stretches share what is left.
    centre->insertStretch(0, 0);
    centre->addStretch(0);
    setWidget(page);
    // Neither the viewport nor the page paints a background, so the surface behind the scroll area
    // shows through.
    viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);

    // Given to both sections as their still-exists test; it looks the id up in the workspace's
    // current task list each time it is called, not in a copy taken here.
    const auto exists = [this](const QString &id) { return m_state.tasks().indexOfId(id) >= 0; };
    for (TaskSection *section : {m_tasks, m_blockers}) {
        // Each section's add request is fixed to a kind here: the blockers section adds blockers,
        // the other adds tasks. The kind is captured by value.
        const TaskKind kind = section == m_blockers ? TaskKind::blocker : TaskKind::task;
        section->setRowBinder([this](TaskRow *row) { bindRow(row); });
        section->setStillExists(exists);
        connect(section, &TaskSection::revealRequested, this, [this](TaskRow *row) { reveal(row); });
        connect(section, &TaskSection::addRequested, this,
                [this, kind] { toolkit::startDetached(m_state.addTask(kind), "add an item"); });
        connect(section, &TaskSection::reorderRequested, this,
                [this](const QList<TasksTableData> &items, qsizetype from, qsizetype to) {
                    toolkit::startDetached(m_state.reorderTasks(items, from, to), "reorder items");
                });
    }

    // Any of these can change the day's rows, its focus row, or whether search results cover the
    // view, so each leads to a full redraw.
    connect(&state, &WorkspaceState::dayListsChanged, this, &DailyWorkspace::redraw);
    connect(&state, &WorkspaceState::selectedDateChanged, this, &DailyWorkspace::redraw);
    connect(&state, &WorkspaceState::focusTaskIdChanged, this, &DailyWorkspace::redraw);
    connect(&state, &WorkspaceState::isLoadingChanged, this, &DailyWorkspace::redraw);
    connect(&state, &WorkspaceState::searchTextChanged, this, &DailyWorkspace::redraw);
    // Unsaved edits change only the marks, not the rows.
    connect(&state, &WorkspaceState::unsavedChanged, this, &DailyWorkspace::showMarks);
    // Before the store closes: titles within their delay are written.
    connect(&state, &WorkspaceState::aboutToTearDown, this, [this] {
        m_tasks->flushPendingSaves();
        m_blockers->flushPendingSaves();
    });
    redraw();
}

// Keeps only the latest request: a second call before the timer fires replaces the row, the first
// timer reveals that row, and the second then finds nothing to do.
void DailyWorkspace::reveal(QWidget *row)
{
    m_reveal = row;
    QTimer::singleShot(0, this, &DailyWorkspace::revealNow);
}

void DailyWorkspace::revealNow()
{
    // m_reveal is a QPointer, so a row destroyed meanwhile reads as null. While the view is hidden
    // the request is kept, and showEvent tries again.
    if (!m_reveal || !isVisible())
        return;
    // The rows' places come from layouts still waiting for their turn.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The vertical margin of 12 leaves that many pixels between the row and the viewport's edge.
    ensureWidgetVisible(m_reveal, 0, 12);
    m_reveal = nullptr;
}

// A reveal asked for while hidden is retried once shown, again through a zero-delay timer so that
// the layout can run first.
void DailyWorkspace::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    if (m_reveal)
        QTimer::singleShot(0, this, &DailyWorkspace::revealNow);
}

// Heading, subtitle, progress and empty texts all come from tasksForDate; blockers are not
// counted. For today, 2 completed of 5 tasks gives "2 of 5 tasks complete" and a fraction of 2/5 =
// 0.4. For another day the subtitle becomes the historical note and the bar is hidden.
void DailyWorkspace::redraw()
{
    // While the search results take its place the rows are let go; they come back fresh.
    if (m_state.showsSearchResults()) {
        discardRows();
        return;
    }
    const bool historical = !m_state.isToday();
    m_heading->setText(headingOf(m_state.selectedDate()));
    const QList<TasksTableData> &tasks = m_state.tasksForDate();
    const qsizetype done =
        std::count_if(tasks.begin(), tasks.end(), [](const TasksTableData &t) { return t.isCompleted; });
    m_subtitle->setText(historical ? QStringLiteral("Historical standup \u00B7 changes are saved")
                                   : QStringLiteral("%1 of %2 tasks complete").arg(done).arg(tasks.size()));
    // The bar is hidden for other days and for a today with no tasks; the fraction is 0 on an
    // empty list so there is no division by zero.
    m_progress->setVisible(!historical && !tasks.isEmpty());
    m_progress->setFraction(tasks.isEmpty() ? 0.0 : double(done) / double(tasks.size()));
    m_tasks->setEmptyText(historical ? QStringLiteral("No tasks were recorded.")
                                     : QStringLiteral("Add the first task for today."));
    m_blockers->setEmptyText(historical ? QStringLiteral("No blockers were recorded.")
                                        : QStringLiteral("Nothing blocking progress."));
    m_tasks->setRecords(tasks, m_state.focusTaskId());
    m_blockers->setRecords(m_state.blockersForDate(), m_state.focusTaskId());
    // After setRecords, so rows the sections have just made also get their unsaved mark.
    showMarks();
}

void DailyWorkspace::discardRows()
{
    m_tasks->clear();
    m_blockers->clear();
}

// A row is marked when its id is among either the unsaved titles or the unsaved notes; a count
// above zero means the id is present.
void DailyWorkspace::showMarks()
{
    const auto &titles = m_state.unsavedTitles();
    const auto &notes = m_state.unsavedNotes();
    for (TaskSection *section : {m_tasks, m_blockers}) {
        for (TaskRow *row : section->rows())
            row->setUnsaved(titles.count(row->id()) > 0 || notes.count(row->id()) > 0);
    }
}

// Each connection uses the view as its context, so Qt drops it when either the row or the view is
// destroyed. The lambdas capture the workspace pointer, not the view.
void DailyWorkspace::bindRow(TaskRow *row)
{
    WorkspaceState *state = &m_state;
    connect(row, &TaskRow::selectRequested, this, [state](const QString &id) { state->selectRow(id); });
    connect(row, &TaskRow::toggleRequested, this, [state](const TasksTableData &task) {
        toolkit::startDetached(state->toggleTask(task), "toggle an item");
    });
    connect(row, &TaskRow::titleChanged, this, [state](const TasksTableData &task, const QString &title) {
        toolkit::startDetached(state->updateTitle(task, title), "save a title");
    });
    // Submitting a title adds another item of the same kind as the submitted row, and passes that
    // row's id along with the kind.
    connect(row, &TaskRow::titleSubmitted, this, [state](const TasksTableData &task) {
        const TaskKind kind = task.isBlocker ? TaskKind::blocker : TaskKind::task;
        toolkit::startDetached(state->addTask(kind, task.id), "add the next item");
    });
    connect(row, &TaskRow::editNotesRequested, this, [state](const TasksTableData &task) {
        toolkit::startDetached(state->editNotes(task), "edit notes");
    });
    connect(row, &TaskRow::deleteRequested, this, [state](const TasksTableData &task) {
        toolkit::startDetached(state->deleteTask(task), "delete an item");
    });
    connect(row, &TaskRow::goToDateRequested, this,
            [state](const QDateTime &date) { state->goToDate(date); });
}

} // namespace quorvel
