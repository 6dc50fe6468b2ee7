#pragma once

#include <QDateTime>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "database/app_database.h"
#include "database/records.h"
#include "focus/pomodoro_timer.h"
#include "notes/rich_notes_result.h"
#include "workspace/search_scope.h"
#include "workspace/task_index.h"
#include "workspace/task_selection.h"

Q_DECLARE_LOGGING_CATEGORY(lcWorkspace)

namespace quorvel {

class NotificationService;
class WorkspaceUser;
namespace toolkit {
class Preferences;
class SystemResumeSource;
} // namespace toolkit

enum class TaskKind { task, blocker };

// The word a kind stands for in new ids: "task" or "blocker".
QString taskKindName(TaskKind kind);

// Everything the workspace knows and does, without its widgets: the store, the three lists,
// which day and project are shown, the day synchronisation, every task action and search.
// Views read it and redraw on its change signals; they change it only through its operations.
//
// Each operation applies its changes in one step: all fields are set first, the derived
// lists are recomputed once, then the change signals are emitted (in field order), so a
// listener never sees half a change.
//
// Operations that emit no change signal, so a view redraws nothing for them:
// - updateTitle: the row already shows what is being typed. tasks() and the day lists are
//   patched in place (a reload would replace the row's editor under the caret);
// - showAnalytics, openSettings: they open a screen through WorkspaceUser and change nothing.
// (refresh emits refreshRequested alone: a request to redraw, not a change.)
// The other task actions reload after their write, and the reload emits tasksChanged and
// whatever else it changed.
//
// Reordering: reorderTasks(items, oldIndex, newIndex) takes the section's rows at the
// moment of the drop (tasksForDate or blockersForDate) and indices as a drag reports them:
// newIndex counts positions before the dragged row is taken out, so dropping the first of
// three rows at the end passes (0, 3), and dropping a row onto its own place (i, i) or just
// below it (i, i + 1) writes nothing. The new order is shown at once (tasksChanged), before
// the store is written.
class WorkspaceState final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QDateTime selectedDate READ selectedDate WRITE selectDate NOTIFY selectedDateChanged)
    Q_PROPERTY(QString selectedProjectId READ selectedProjectId NOTIFY selectedProjectIdChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool searchOpen READ searchOpen WRITE setSearchOpen NOTIFY searchOpenChanged)
    Q_PROPERTY(bool showSidebar READ showSidebar WRITE setShowSidebar NOTIFY showSidebarChanged)
    Q_PROPERTY(bool isToday READ isToday NOTIFY selectedDateChanged)
    Q_PROPERTY(QString dateKey READ dateKey NOTIFY selectedDateChanged)

public:
    WorkspaceState(DatabaseConnection connection, std::shared_ptr<toolkit::Clock> clock,
                   NotificationService &notifications, std::shared_ptr<toolkit::Preferences> preferences,
                   toolkit::AlertSound &alertSound, WorkspaceUser &user, QObject *parent = nullptr);
    ~WorkspaceState() override;

    // Lifecycle, called by the screen.
    // Wakes from sleep synchronise the day too; set before start().
    void watchSystemResume(std::shared_ptr<toolkit::SystemResumeSource> source);
    void start();
    // The screen's first frame has been drawn: the one-time notifications offer runs now.
    void firstFrameDrawn();
    void applicationResumed();
    void teardown();
    bool isShown() const { return !m_tornDown; }

    // Day synchronisation and reload.
    QCoro::Task<> synchronizeDay(bool initialLaunch = false);
    void scheduleDayChange();
    QCoro::Task<> loadTasks();
    void refresh();
    // What the day-change timer runs: synchronise, then arm the next timer.
    QCoro::Task<> dayChanged();
    // The coarse check of the wall clock's calendar day, which a suspended machine's timers
    // cannot miss: when the day moved without a synchronisation, runs dayChanged().
    void checkCalendarDay();
    // The one-time notifications offer, run once after the first frame.
    QCoro::Task<> offerNotifications();
    // The timer's hook: store the counted focus seconds, then reload.
    QCoro::Task<> recordFocusSession(bool completed, qint64 seconds);
    // The notifications prompt when needed, then the focus sheet if the screen is still shown.
    QCoro::Task<> showPomodoro();
    // The focus countdown: pomodoroDuration, pomodoroRemaining, pomodoroRunning and their
    // signals, and the sheet's operations. The toolbar's Focus button listens to it alone.
    PomodoroTimer &pomodoro() const { return *m_pomodoro; }

    // Task actions.
    // At the end of its section, or directly below the item `afterId` (Return in its title).
    QCoro::Task<> addTask(TaskKind kind, std::optional<QString> afterId = std::nullopt);
    QCoro::Task<> toggleTask(TasksTableData task);
    QCoro::Task<> updateTitle(TasksTableData task, QString title);
    QCoro::Task<> editNotes(TasksTableData task);
    QCoro::Task<> deleteTask(TasksTableData task);
    QCoro::Task<> reorderTasks(QList<TasksTableData> items, qsizetype oldIndex, qsizetype newIndex);
    QCoro::Task<> createProject();
    void showAnalytics();
    void openSettings();

    // Backups (workspace_backups.cpp), for the settings page: it reaches the store only here.
    QCoro::Task<BackupCopy> backUpNow();
    // Why the last daily backup failed; empty once one succeeds.
    const QString &backupFailure() const { return m_backupFailure; }
    QCoro::Task<QList<BackupCopy>> listBackups();
    QCoro::Task<BackupFigures> currentFigures();
    // Saves the current file as a verified copy, replaces it with the chosen copy, and goes
    // on with a new store on it: synchronised and loaded like a start. Fails, with nothing
    // changed, when the copy does not verify, the current file cannot be saved, or another
    // Quorvel holds the file; fails after going on with the old file when it could not be
    // replaced. Returns a warning when the restore happened but may not survive a power cut.
    QCoro::Task<QString> restoreBackup(QString copyPath);

    // Selection and toolbar actions, each one state change.
    void selectDate(const QDateTime &date);       // sidebar history
    void goToDate(const QDateTime &date);         // "Go to original date", day view
    void selectProject(const QString &projectId); // sidebar project
    void selectRow(const QString &taskId);        // a row's title clicked
    void setShowSidebar(bool shown);
    void setSearchOpen(bool open);
    void setSearchText(const QString &text);
    void setSearchScope(SearchScope scope);
    void setProjectFilter(const std::optional<QString> &projectId);
    void showSearch();
    void chooseSearchResult(const TasksTableData &record);

    // Fields.
    const TaskList &tasks() const { return m_tasks; }
    const QList<ProjectFolder> &projects() const { return m_projects; }
    const QList<FocusSession> &sessions() const { return m_sessions; }
    const QString &selectedProjectId() const { return m_selectedProjectId; }
    const std::optional<QString> &projectFilter() const { return m_projectFilter; }
    const QDateTime &selectedDate() const { return m_selectedDate; }
    SearchScope searchScope() const { return m_searchScope; }
    // What the main area would show is not loaded yet: nothing is before the first load; once
    // the start's day is in, another day or a search still waits for the whole history.
    bool isLoading() const { return m_isLoading; }
    // Every day is loaded, not only the day the start showed first.
    bool isHistoryLoaded() const { return m_historyLoaded; }
    const QString &loadError() const { return m_loadError; }
    // Why what needs every day (analytics, the standup text) waits: the load's failure, or
    // that it is still under way.
    QString historyWait() const;
    const std::optional<QString> &focusTaskId() const { return m_focusTaskId; }
    const QDateTime &lastSeenDay() const { return m_lastSeenDay; }
    bool showSidebar() const { return m_showSidebar; }
    bool searchOpen() const { return m_searchOpen; }
    const QString &searchText() const { return m_searchText; }
    AppDatabase &database() const { return *m_database; }
    // The armed day-change timer, or null.
    const QTimer *dayChangeTimer() const { return m_dayChangeTimer; }
    // The timer that runs checkCalendarDay() while the screen is shown.
    const QTimer *calendarCheckTimer() const { return &m_calendarCheck; }
    // The current calendar day by the workspace's clock.
    QDate today() const { return now().date(); }

    // Derived values.
    QString dateKey() const;
    bool isToday() const;
    const QList<TasksTableData> &tasksForDate() const { return m_tasksForDate; }
    const QList<TasksTableData> &blockersForDate() const { return m_blockersForDate; }
    const QList<QDate> &availableDates() const;
    const TaskSelection &searchResults() const;
    // The search text trimmed, in the case it was typed; the result view shows it.
    QString trimmedSearchText() const { return m_searchText.trimmed(); }
    // True while the main area shows search results rather than the day view.
    bool showsSearchResults() const { return !m_isLoading && !trimmedSearchText().isEmpty(); }
    bool filtersActive() const
    {
        return m_searchScope != SearchScope::everything || m_projectFilter.has_value();
    }
    // The name of the selected project, "Work" when it is not in the list.
    QString selectedProjectName() const;
    // Titles typed but not stored because the store refused them: a reload keeps showing
    // them, and they are written again after the next write that succeeds (and once more
    // when the workspace goes away).
    const std::map<QString, QString> &unsavedTitles() const { return m_unsavedTitles; }
    // Notes saved in the editor that the store refused, retried the same way; until then the
    // editor reopens on them, so nothing has to be typed again.
    const std::map<QString, RichNotesResult> &unsavedNotes() const { return m_unsavedNotes; }

Q_SIGNALS:
    void tasksChanged();
    void projectsChanged();
    void sessionsChanged();
    void selectedProjectIdChanged();
    void projectFilterChanged();
    void selectedDateChanged();
    void searchScopeChanged();
    void isLoadingChanged();
    void loadErrorChanged();
    void focusTaskIdChanged();
    void showSidebarChanged();
    void searchOpenChanged();
    void searchTextChanged();
    // Derived: the day view's two sections, the sidebar's dates, the search results.
    void dayListsChanged();
    void availableDatesChanged();
    void searchResultsChanged();
    // The view should give the search field the keyboard focus after the next frame.
    void searchFocusRequested();
    // The whole screen should redraw (the search field's listener).
    void refreshRequested();
    // A row entered or left unsavedTitles() or unsavedNotes().
    void unsavedChanged();
    // Emitted first by teardown(), while the store still takes writes: views write now
    // what they hold back (a title within its save delay) through the operations.
    void aboutToTearDown();
    // The store refused a change the user made: `problem` says why and names the file. The
    // lists stay as the operation left them; refused titles and notes are kept in memory.
    void writeFailed(const QString &problem);
    // Since the last writeFailed, a write went through and every refused title and notes text
    // has been written (or went with its item): the refusal no longer holds.
    void writesSaved();
    // The file failed its full check; nothing more is written to it.
    void fileCheckFailed(const QString &problem);
    // A copy was written or removed, or backupFailure() changed.
    void backupsChanged();
    // The daily backup failed; at most once a day. `problem` names the folder and the reason.
    void backupFailed(const QString &problem);
    // The store was replaced by a restore (database() is another object now).
    void databaseReplaced();

private:
    enum Change : unsigned {
        TasksChange = 1u << 0,
        ProjectsChange = 1u << 1,
        SessionsChange = 1u << 2,
        SelectedProjectChange = 1u << 3,
        ProjectFilterChange = 1u << 4,
        SelectedDateChange = 1u << 5,
        SearchScopeChange = 1u << 6,
        LoadingChange = 1u << 7,
        LoadErrorChange = 1u << 8,
        FocusTaskChange = 1u << 9,
        SidebarChange = 1u << 10,
        SearchOpenChange = 1u << 11,
        SearchTextChange = 1u << 12,
    };
    // Recomputes what depends on the changed fields and emits the signals.
    void apply(unsigned changes);
    void rederive(unsigned changes);
    // Lower-cases the text of new days on another thread, so the first search finds it done.
    void lowerInBackground();

    QCoro::Task<> runInitialSync();
    // What a load reads: the rows asked for, then the projects and the sessions.
    struct LoadedRows {
        TaskList tasks;
        QList<ProjectFolder> projects;
        QList<FocusSession> sessions;
    };
    // Awaits `rows`, then reads the projects and the sessions; empty when this state went
    // away. A failure is reported while the history has not come in, then thrown on.
    QCoro::Task<std::optional<LoadedRows>> readForLoad(QFuture<TaskList> rows);
    // The start's day alone, so that it shows before years of history are read.
    QCoro::Task<> loadFirstDay(QString dayKey);
    bool shownContentLoading() const;
    void onApplicationStateChanged(Qt::ApplicationState state);
    // Unsaved edits (workspace_unsaved.cpp).
    // A refusal is announced (writeFailed) when `announce`; retries stay quiet.
    QCoro::Task<bool> saveTitle(QString id, QString title, bool announce = false);
    QCoro::Task<> retryUnsaved();
    void retryUnsavedLater();
    void setTitleUnsaved(const QString &id, const std::optional<QString> &title);
    void setNotesUnsaved(const QString &id, const std::optional<RichNotesResult> &notes);
    void writeUnsavedOnceMore();
    // Awaits a write the user asked for; a refusal is announced (writeFailed), then thrown on.
    QCoro::Task<> written(QFuture<void> write);
    void reportWriteFailure(const std::exception &error);
    // A write went through: once nothing refused is left, says writesSaved().
    void settleRefusal();
    QCoro::Task<> restoreTask(TasksTableData record);
    // The item as it is now: the listed record of that id, with the edits the store refused.
    TasksTableData currentRecord(const TasksTableData &task) const;
    // The write of `written` ended: a later toggle's value stays in flight.
    void settleCompletion(const QString &id, bool written);
    static std::function<void()> undoAction(WorkspaceState *state, const TasksTableData &deleted);
    void reportLoadFailure(const std::exception &error);
    // The store's upkeep after the day's load, in the background: the day's full check of
    // the file when it has not had one, the index on the day when the file lacks it, then
    // today's copy when none was made yet. Failures are reported; a failed check ends it.
    QCoro::Task<> keepUpStore(QDate day);
    // The day's full check of the file when it has not passed one on `day`. A damaged file
    // is reported (fileCheckFailed) and the store refuses every later operation.
    QCoro::Task<> checkFileIfDue(QDate day);
    QCoro::Task<> backUpIfDue(QDate day);
    QDateTime now() const;
    // Microseconds since the epoch from one clock reading, never repeating within a run.
    qint64 uniqueMicros(const QDateTime &reading);

    DatabaseConnection m_connection;
    std::unique_ptr<AppDatabase> m_database;
    std::unique_ptr<PomodoroTimer> m_pomodoro;
    std::shared_ptr<toolkit::Clock> m_clock;
    NotificationService *m_notifications;
    std::shared_ptr<toolkit::Preferences> m_preferences;
    WorkspaceUser *m_user;

    QString m_searchText;
    TaskList m_tasks;
    QList<ProjectFolder> m_projects;
    QList<FocusSession> m_sessions;
    QString m_selectedProjectId = QStringLiteral("work");
    std::optional<QString> m_projectFilter;
    QDateTime m_selectedDate;
    SearchScope m_searchScope = SearchScope::everything;
    bool m_isLoading = true;
    bool m_historyLoaded = false;
    bool m_analyticsWanted = false; // asked for before the history was in
    QString m_firstDayKey;          // the day loaded ahead of the history
    QString m_loadError;
    std::optional<QString> m_focusTaskId;
    QDateTime m_lastSeenDay;
    QPointer<QTimer> m_dayChangeTimer;
    QTimer m_calendarCheck;
    std::shared_ptr<toolkit::SystemResumeSource> m_systemResume;
    bool m_showSidebar = true;
    bool m_searchOpen = false;

    bool m_tornDown = false;
    qint64 m_lastIdMicros = 0;
    std::map<QString, QString> m_unsavedTitles;
    std::map<QString, RichNotesResult> m_unsavedNotes;
    // Titles whose write is under way, latest text per row.
    std::map<QString, QString> m_titlesInFlight;
    // Completion written or being written per row, until the write of the latest value ends:
    // a second toggle flips that, not the record the row was built with.
    std::map<QString, bool> m_completionInFlight;
    bool m_retryingUnsaved = false;
    bool m_refusalShown = false; // writeFailed said, writesSaved not yet
    QMetaObject::Connection m_lifecycleConnection;
    QMetaObject::Connection m_systemResumeConnection;
    // Whether the application was seen active, and left since: only a return is a resume.
    enum class Activity { unknown, active, away } m_activity = Activity::unknown;
    bool m_firstFrameDrawn = false;
    QDate m_calendarCheckStartedFor;
    QString m_backupFailure;
    QDate m_backupFailureShownFor;

    // Derived, recomputed by rederive().
    TaskIndex m_index;
    bool m_lowering = false;
    QString m_derivedDayKey;
    QList<TasksTableData> m_tasksForDate;
    QList<TasksTableData> m_blockersForDate;
    mutable QList<QDate> m_availableDates;
    mutable QDate m_availableDatesToday;
    mutable bool m_availableDatesValid = false;
    mutable TaskSelection m_searchResults;
    mutable bool m_searchResultsValid = false;
};

} // namespace quorvel
