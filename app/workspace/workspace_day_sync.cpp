// Start, teardown, the day synchronisation and the reload.
#include "workspace/workspace_state.h"

#include <QGuiApplication>

#include <algorithm>
#include <exception>

#include "database/date_key.h"
#include "quorvel/toolkit/async.h"
#include "quorvel/toolkit/plugins.h"
#include "services/notification_offer.h"
#include "services/notification_service.h"
#include "workspace/day_change.h"
#include "workspace/workspace_user.h"

namespace quorvel {

namespace {
std::function<bool()> stillShownCheck(QPointer<WorkspaceState> guard)
{
    return [guard] { return guard && guard->isShown(); };
}

std::function<void()> openFocusSheetAction(WorkspaceUser *user)
{
    return [user] { user->openFocusSheet(); };
}

// Often enough that the day is right within a minute of a wake; a coarse check is cheap.
constexpr auto calendarCheckInterval = std::chrono::seconds(60);
} // namespace

void WorkspaceState::watchSystemResume(std::shared_ptr<toolkit::SystemResumeSource> source)
{
    disconnect(m_systemResumeConnection);
    m_systemResume = std::move(source);
}

void WorkspaceState::start()
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (QGuiApplication::applicationState() == Qt::ApplicationActive)
            m_activity = Activity::active;
        m_lifecycleConnection = connect(app, &QGuiApplication::applicationStateChanged, this,
                                        &WorkspaceState::onApplicationStateChanged);
    }
    // Timers stand still while the machine sleeps. The midnight the day-change timer slept
    // through is caught by the wake itself, or else by a coarse look at the calendar day.
    if (m_systemResume) {
        m_systemResumeConnection =
            connect(m_systemResume.get(), &toolkit::SystemResumeSource::systemResumed, this, [this] {
                if (isShown())
                    toolkit::startDetached(dayChanged(), "synchronizeDay (wake)");
            });
    }
    m_calendarCheck.setInterval(calendarCheckInterval);
    connect(&m_calendarCheck, &QTimer::timeout, this, &WorkspaceState::checkCalendarDay,
            Qt::UniqueConnection);
    m_calendarCheck.start();
    toolkit::startDetached(runInitialSync(), "synchronizeDay (start)");
    scheduleDayChange();
}

void WorkspaceState::firstFrameDrawn()
{
    if (m_firstFrameDrawn || !isShown())
        return;
    m_firstFrameDrawn = true;
    toolkit::startDetached(offerNotifications(), "offerNotifications");
}

void WorkspaceState::onApplicationStateChanged(Qt::ApplicationState state)
{
    // The first activation of the window after launch is no return: start synchronised.
    if (state == Qt::ApplicationActive) {
        if (m_activity == Activity::away)
            applicationResumed();
        m_activity = Activity::active;
    } else if (m_activity == Activity::active) {
        m_activity = Activity::away;
    }
}

void WorkspaceState::applicationResumed()
{
    // Through dayChanged: the midnight timer is armed again after a failure before.
    if (isShown())
        toolkit::startDetached(dayChanged(), "synchronizeDay (resumed)");
}

void WorkspaceState::checkCalendarDay()
{
    const QDate today = now().date();
    if (!isShown() || today == m_lastSeenDay.date() || today == m_calendarCheckStartedFor)
        return;
    m_calendarCheckStartedFor = today;
    toolkit::startDetached(dayChanged(), "synchronizeDay (calendar check)");
}

void WorkspaceState::teardown()
{
    if (m_tornDown)
        return;
    Q_EMIT aboutToTearDown();
    m_tornDown = true;
    disconnect(m_lifecycleConnection);
    disconnect(m_systemResumeConnection);
    m_calendarCheck.stop();
    if (m_dayChangeTimer) {
        m_dayChangeTimer->stop();
        delete m_dayChangeTimer;
    }
    // Counted seconds not yet recorded are dropped with the countdown.
    m_pomodoro->pausePomodoro();
    writeUnsavedOnceMore();
    // Queued operations finish first; whatever is issued later fails.
    (void)m_database->close();
}

QCoro::Task<> WorkspaceState::runInitialSync()
{
    QPointer<WorkspaceState> self(this);
    try {
        co_await synchronizeDay(true);
    } catch (const std::exception &error) {
        // Without this the main area would show its progress indicator for ever.
        if (self && self->isShown() && self->m_isLoading && self->m_loadError.isEmpty())
            self->reportLoadFailure(error);
        throw;
    }
}

void WorkspaceState::reportLoadFailure(const std::exception &error)
{
    QString problem = QString::fromStdString(error.what());
    QString path = m_database->filePath();
    if (const auto *dbError = dynamic_cast<const DatabaseError *>(&error)) {
        problem = dbError->message();
        if (!dbError->filePath().isEmpty())
            path = dbError->filePath();
    }
    // With the start's day shown, only the days before it are missing.
    QString text = m_firstDayKey.isEmpty() ? QStringLiteral("Your tasks could not be loaded: ")
                                           : QStringLiteral("Earlier days could not be loaded: ");
    text += problem;
    if (!path.isEmpty() && !problem.contains(path))
        text += QStringLiteral(" (database file: ") + path + QStringLiteral(")");
    m_loadError = text;
    apply(LoadErrorChange);
}

QCoro::Task<> WorkspaceState::synchronizeDay(bool initialLaunch)
{
    QPointer<WorkspaceState> self(this);
    if (initialLaunch) {
        co_await m_database->seedWorkDemoHistory();
        if (!self)
            co_return;
    }
    const QDate today = now().date();
    const QString todayKey = dateKeyOf(today);
    // A running store checks the file before a new day's first write. At start the check, when
    // due, waits until today's rows are shown (keepUpStore): the opening has just checked the
    // file, or found it as the last clean close left it.
    if (!initialLaunch) {
        co_await checkFileIfDue(today);
        if (!self)
            co_return;
    }

    const QStringList recorded = co_await m_database->getRecordedStandupDays();
    if (!self)
        co_return;
    QStringList earlier;
    for (const QString &key : recorded) {
        if (key < todayKey)
            earlier.append(key);
    }
    std::sort(earlier.begin(), earlier.end(), std::greater<>());

    if (!recorded.contains(todayKey) && !earlier.isEmpty())
        co_await m_database->rollOpenItemsForward(earlier.first(), todayKey);
    else
        co_await m_database->recordStandupDay(todayKey);
    if (!self)
        co_return;

    const bool dayChanged = m_lastSeenDay.date() != today;
    m_lastSeenDay = today.startOfDay();
    if (initialLaunch || dayChanged) {
        m_selectedDate = today.startOfDay();
        apply(SelectedDateChange);
    }
    if (!m_historyLoaded && m_firstDayKey.isEmpty()) {
        co_await loadFirstDay(todayKey);
        if (!self)
            co_return;
    }
    co_await loadTasks();
    // Behind the day's load on the store's queue, never ahead of it.
    if (self && self->isShown())
        toolkit::startDetached(self->keepUpStore(today), "keepUpStore");
}

void WorkspaceState::scheduleDayChange()
{
    if (m_dayChangeTimer) {
        m_dayChangeTimer->stop();
        delete m_dayChangeTimer;
    }
    if (m_tornDown)
        return;
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(std::chrono::milliseconds(dayChangeDelayMs(now())));
    connect(timer, &QTimer::timeout, this,
            [this] { toolkit::startDetached(dayChanged(), "synchronizeDay (midnight)"); });
    timer->start();
    m_dayChangeTimer = timer;
}

QCoro::Task<> WorkspaceState::dayChanged()
{
    QPointer<WorkspaceState> self(this);
    std::exception_ptr failure;
    try {
        co_await synchronizeDay(false);
    } catch (...) {
        // Rethrown below, once the next attempts are in place.
        failure = std::current_exception();
    }
    if (self) {
        // A failed synchronisation is tried again: at the next calendar check, the next
        // return to the foreground, and the next midnight.
        if (failure)
            self->m_calendarCheckStartedFor = QDate();
        if (self->isShown())
            self->scheduleDayChange();
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<std::optional<WorkspaceState::LoadedRows>> WorkspaceState::readForLoad(QFuture<TaskList> rows)
{
    QPointer<WorkspaceState> self(this);
    LoadedRows loaded;
    try {
        loaded.tasks = co_await rows;
        if (!self)
            co_return std::nullopt;
        loaded.projects = co_await m_database->getProjects();
        if (!self)
            co_return std::nullopt;
        loaded.sessions = co_await m_database->getFocusSessions();
    } catch (const std::exception &error) {
        // Before the history is in, the error tells why the main area (or, with the start's
        // day shown, another day or a search) still waits.
        if (self && self->isShown() && !self->m_historyLoaded)
            self->reportLoadFailure(error);
        throw;
    }
    if (!self)
        co_return std::nullopt;
    co_return loaded;
}

QCoro::Task<> WorkspaceState::loadFirstDay(QString dayKey)
{
    QPointer<WorkspaceState> self(this);
    std::optional<LoadedRows> loaded = co_await readForLoad(m_database->getTasksOfDay(dayKey));
    // The whole history may have come first (a reload after a write): it holds this day too.
    if (!loaded || !self || !isShown() || m_historyLoaded)
        co_return;
    m_tasks = std::move(loaded->tasks);
    m_projects = std::move(loaded->projects);
    m_sessions = std::move(loaded->sessions);
    m_firstDayKey = dayKey;
    unsigned changes = TasksChange | ProjectsChange | SessionsChange;
    if (!m_loadError.isEmpty()) {
        m_loadError.clear();
        changes |= LoadErrorChange;
    }
    apply(changes);
}

bool WorkspaceState::shownContentLoading() const
{
    if (m_historyLoaded)
        return false;
    if (m_firstDayKey.isEmpty())
        return true;
    return !trimmedSearchText().isEmpty() || dateKeyOf(m_selectedDate.date()) != m_firstDayKey;
}

QCoro::Task<> WorkspaceState::loadTasks()
{
    QPointer<WorkspaceState> self(this);
    std::optional<LoadedRows> loaded = co_await readForLoad(m_database->getAllTasks());
    if (!loaded || !self || !isShown())
        co_return;
    TaskList &tasks = loaded->tasks;

    // Titles the store refused, or has not answered for yet, stay as typed.
    for (const std::map<QString, QString> *typed : {&m_unsavedTitles, &m_titlesInFlight}) {
        for (const auto &[id, title] : *typed) {
            const qsizetype row = tasks.indexOfId(id);
            if (row >= 0)
                tasks.replace(row, tasks[row].copyWith(title));
        }
    }

    unsigned changes = TasksChange | ProjectsChange | SessionsChange;
    m_tasks = std::move(tasks);
    m_projects = std::move(loaded->projects);
    m_sessions = std::move(loaded->sessions);
    m_historyLoaded = true;
    if (!m_loadError.isEmpty()) {
        m_loadError.clear();
        changes |= LoadErrorChange;
    }
    apply(changes);
    if (m_analyticsWanted)
        showAnalytics();
    // Every write but a title's is followed by this reload: the store takes writes again.
    retryUnsavedLater();

    const QString todayKey = dateKeyOf(now().date());
    // Only today's run is looked at: a reload must not walk years of history.
    qint64 taskCount = 0;
    const auto countRun = [&](const TaskList::Day &rows) {
        for (const TasksTableData &row : rows) {
            if (!row.isBlocker && row.dateAssigned == todayKey)
                ++taskCount;
        }
    };
    if (m_tasks.isOrdered()) {
        if (const qsizetype today = m_tasks.findDay(todayKey); today >= 0)
            countRun(m_tasks.day(today));
    } else {
        for (const TaskList::Day &rows : m_tasks.days())
            countRun(rows);
    }

    NotificationService *notifications = m_notifications;
    const bool enabled = co_await notifications->isEnabled();
    if (!self || !enabled)
        co_return;
    const NotificationPermission permission = co_await notifications->status();
    if (!self || permission != NotificationPermission::authorized)
        co_return;
    co_await notifications->scheduleMorning(taskCount);
}

QCoro::Task<> WorkspaceState::offerNotifications()
{
    QPointer<WorkspaceState> guard(this);
    // Not owned: the user interface outlives the state.
    std::shared_ptr<NotificationOfferAsker> asker(std::shared_ptr<void>(), m_user);
    // Built apart from the co_await: GCC 12 miscompiles a capturing lambda inside one.
    std::function<bool()> stillShown = stillShownCheck(guard);
    co_await quorvel::offerNotifications(*m_notifications, m_preferences, std::move(stillShown), asker);
}

QCoro::Task<> WorkspaceState::showPomodoro()
{
    QPointer<WorkspaceState> guard(this);
    std::function<bool()> stillShown = stillShownCheck(guard);
    std::function<void()> openSheet = openFocusSheetAction(m_user);
    co_await runShowPomodoro(m_notifications, m_user, std::move(stillShown), std::move(openSheet));
}

QCoro::Task<> WorkspaceState::recordFocusSession(bool completed, qint64 seconds)
{
    QPointer<WorkspaceState> self(this);
    co_await written(m_database->recordFocusSession(completed, seconds));
    if (!self)
        co_return;
    co_await loadTasks();
}

} // namespace quorvel
