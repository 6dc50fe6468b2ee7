/*
 * Holds the workspace's fields and keeps the values derived from them in step. Each operation sets
 * its fields, then calls apply with a bitmask of Change flags. apply adds a loading change when
 * needed and calls rederive to rebuild the index, the day's two sections and the caches. It then
 * emits one signal per flag, in a fixed order, followed by the derived signals. A change to the
 * tasks also starts a pass on a worker thread that lower-cases the text of new days; its result
 * comes back to the main thread through a watcher.
 */
#include "workspace/workspace_state.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include "database/date_key.h"
#include "quorvel/toolkit/plugins.h"

Q_LOGGING_CATEGORY(lcWorkspace, "quorvel.workspace")

namespace quorvel {

QString taskKindName(TaskKind kind)
{
    return kind == TaskKind::blocker ? QStringLiteral("blocker") : QStringLiteral("task");
}

WorkspaceState::WorkspaceState(DatabaseConnection connection, std::shared_ptr<toolkit::Clock> clock,
                               NotificationService &notifications,
                               std::shared_ptr<toolkit::Preferences> preferences,
                               toolkit::AlertSound &alertSound, WorkspaceUser &user, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
    , m_database(std::make_unique<AppDatabase>(std::move(connection)))
    , m_clock(std::move(clock))
    , m_notifications(&notifications)
    , m_preferences(std::move(preferences))
    , m_user(&user)
{
    // A plain lambda around the member coroutine: a capturing lambda must not be a coroutine.
    PomodoroTimer::RecordHook record = [this](bool completed, qint64 seconds) {
        return recordFocusSession(completed, seconds);
    };
    m_pomodoro = std::make_unique<PomodoroTimer>(std::move(record), alertSound, notifications);
    // The last seen day starts as the moment of construction, the same value as the selected date.
    m_selectedDate = now();
    m_lastSeenDay = m_selectedDate;
    // With ~0u every flag is set, so the first rederive builds the index, both sections and the
    // dates cache. It calls rederive rather than apply, so the constructor emits no signal.
    rederive(~0u);
}

WorkspaceState::~WorkspaceState()
{
    teardown();
}

QDateTime WorkspaceState::now() const
{
    return m_clock->now().toLocalTime();
}

qint64 WorkspaceState::uniqueMicros(const QDateTime &reading)
{
    // The clock has millisecond resolution: two adds within one millisecond would make the
    // same id and the second insert would fail.
    m_lastIdMicros = std::max(reading.toMSecsSinceEpoch() * 1000, m_lastIdMicros + 1);
    // Two readings in the same millisecond, 5 ms, give 5000 and then max(5000, 5001) = 5001; a
    // clock set back still yields a larger value than the last one.
    return m_lastIdMicros;
}

QString WorkspaceState::dateKey() const
{
    return dateKeyOf(m_selectedDate.date());
}

bool WorkspaceState::isToday() const
{
    return m_selectedDate.date() == now().date();
}

QString WorkspaceState::selectedProjectName() const
{
    for (const ProjectFolder &project : m_projects) {
        if (project.id == m_selectedProjectId)
            return project.name;
    }
    // This fallback is used whenever the selected id is not among the loaded projects, for example
    // before any projects have been read.
    return QStringLiteral("Work");
}

const QList<QDate> &WorkspaceState::availableDates() const
{
    // Today moves at midnight without any field changing.
    const QDate today = now().date();
    // The cache is rebuilt after rederive invalidates it, or on the first read after midnight.
    if (!m_availableDatesValid || m_availableDatesToday != today) {
        m_availableDates = m_index.datesOf(m_selectedProjectId, today);
        m_availableDatesToday = today;
        m_availableDatesValid = true;
    }
    return m_availableDates;
}

void WorkspaceState::rederive(unsigned changes)
{
    if (changes & TasksChange) {
        // The index takes the address of m_tasks, so it reads the current list rather than a
        // snapshot.
        m_index.rebuild(&m_tasks);
        lowerInBackground();
    }
    const QString key = dateKey();
    // The sections are recomputed when the tasks or the project changed, or when the selected
    // day's key differs from the last one derived; a new time on the same day leaves them
    // untouched.
    if ((changes & (TasksChange | SelectedProjectChange)) || key != m_derivedDayKey) {
        m_derivedDayKey = key;
        m_tasksForDate = m_index.rowsFor(key, m_selectedProjectId, false);
        m_blockersForDate = m_index.rowsFor(key, m_selectedProjectId, true);
    }
    if (changes & (TasksChange | SelectedProjectChange)) {
        // The cache is invalidated and then rebuilt at once, so availableDatesChanged listeners
        // read fresh dates.
        m_availableDatesValid = false;
        (void)availableDates();
    }
    // Search results are only marked stale here; searchResults() rebuilds them on the next read.
    if (changes & (TasksChange | SearchTextChange | SearchScopeChange | ProjectFilterChange))
        m_searchResultsValid = false;
}

void WorkspaceState::lowerInBackground()
{
    // A running pass looks again when it is done.
    if (m_lowering)
        return;
    const QList<TaskList::Day> days = m_index.daysToLower();
    if (days.isEmpty())
        return;
    // The flag stays set until the finished handler runs; the handler then calls this method again
    // to pick up days added in the meantime.
    m_lowering = true;
    // A watcher owned by the state, not a continuation: when the state goes first, the
    // watcher goes with it and the pass's result is simply dropped.
    auto *watcher = new QFutureWatcher<std::vector<SearchText>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, days] {
        std::vector<SearchText> lowered = watcher->future().takeResult();
        watcher->deleteLater();
        // Results line up with days by index, because the worker pushes exactly one entry per day,
        // in order.
        for (qsizetype d = 0; d < days.size(); ++d)
            m_index.addLowered(days[d], std::move(lowered[size_t(d)]));
        m_lowering = false;
        lowerInBackground();
    });
    // The worker captures its own copy of the day list and touches no member of the state.
    watcher->setFuture(QtConcurrent::run([days] {
        std::vector<SearchText> lowered;
        lowered.reserve(size_t(days.size()));
        for (const TaskList::Day &day : days)
            lowered.push_back(TaskIndex::lower(day));
        return lowered;
    }));
}

void WorkspaceState::apply(unsigned changes)
{
    if (!changes)
        return;
    // Loading is recomputed on every apply, because a change in what is shown, such as typing a
    // search before the history is in, can flip it. When it flips, LoadingChange is added.
    if (const bool loading = shownContentLoading(); loading != m_isLoading) {
        m_isLoading = loading;
        changes |= LoadingChange;
    }
    // The key is captured before rederive, so selecting another date also emits dayListsChanged
    // even though no tasks changed.
    const QString oldKey = m_derivedDayKey;
    rederive(changes);
    const bool dayLists = (changes & (TasksChange | SelectedProjectChange)) || oldKey != m_derivedDayKey;

    if (changes & TasksChange)
        Q_EMIT tasksChanged();
    if (changes & ProjectsChange)
        Q_EMIT projectsChanged();
    if (changes & SessionsChange)
        Q_EMIT sessionsChanged();
    if (changes & SelectedProjectChange)
        Q_EMIT selectedProjectIdChanged();
    if (changes & ProjectFilterChange)
        Q_EMIT projectFilterChanged();
    if (changes & SelectedDateChange)
        Q_EMIT selectedDateChanged();
    if (changes & SearchScopeChange)
        Q_EMIT searchScopeChanged();
    if (changes & LoadingChange)
        Q_EMIT isLoadingChanged();
    if (changes & LoadErrorChange)
        Q_EMIT loadErrorChanged();
    if (changes & FocusTaskChange)
        Q_EMIT focusTaskIdChanged();
    if (changes & SidebarChange)
        Q_EMIT showSidebarChanged();
    if (changes & SearchOpenChange)
        Q_EMIT searchOpenChanged();
    if (changes & SearchTextChange)
        Q_EMIT searchTextChanged();
    if (dayLists)
        Q_EMIT dayListsChanged();
    if (changes & (TasksChange | SelectedProjectChange))
        Q_EMIT availableDatesChanged();
    // LoadingChange is included because the results view depends on m_isLoading through
    // showsSearchResults.
    if (changes & (TasksChange | SearchTextChange | SearchScopeChange | ProjectFilterChange | LoadingChange))
        Q_EMIT searchResultsChanged();
}

void WorkspaceState::refresh()
{
    // After teardown isShown is false, so no redraw is requested.
    if (isShown())
        Q_EMIT refreshRequested();
}

void WorkspaceState::selectDate(const QDateTime &date)
{
    if (date == m_selectedDate)
        return;
    m_selectedDate = date;
    apply(SelectedDateChange);
}

void WorkspaceState::goToDate(const QDateTime &date)
{
    unsigned changes = 0;
    if (date != m_selectedDate) {
        m_selectedDate = date;
        changes |= SelectedDateChange;
    }
    // Jumping to a date also drops the focused task, in the same apply.
    if (m_focusTaskId) {
        m_focusTaskId.reset();
        changes |= FocusTaskChange;
    }
    apply(changes);
}

void WorkspaceState::selectProject(const QString &projectId)
{
    // The date is reset to now and always reported as changed, even when the project stays the
    // same.
    unsigned changes = SelectedDateChange;
    m_selectedDate = now();
    if (projectId != m_selectedProjectId) {
        m_selectedProjectId = projectId;
        changes |= SelectedProjectChange;
    }
    if (m_focusTaskId) {
        m_focusTaskId.reset();
        changes |= FocusTaskChange;
    }
    apply(changes);
}

void WorkspaceState::selectRow(const QString &taskId)
{
    if (m_focusTaskId == taskId)
        return;
    m_focusTaskId = taskId;
    apply(FocusTaskChange);
}

void WorkspaceState::setShowSidebar(bool shown)
{
    if (shown == m_showSidebar)
        return;
    m_showSidebar = shown;
    apply(SidebarChange);
}

} // namespace quorvel
