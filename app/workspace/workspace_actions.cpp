// The task actions: everything that writes tasks and projects, or opens another screen.
#include "workspace/workspace_state.h"

#include <algorithm>
#include <functional>

#include "quorvel/toolkit/async.h"
#include "workspace/workspace_user.h"

namespace quorvel {

namespace {
// Built outside the coroutines: GCC 12 mishandles some temporaries inside them.
TasksTableCompanion newTaskRow(const QString &id, const QString &dateKey, qint64 priority,
                               const QString &projectId, bool isBlocker)
{
    TasksTableCompanion row;
    row.id = id;
    row.title = QString();
    row.dateCreated = dateKey;
    row.dateAssigned = dateKey;
    row.dateWorkedOn = std::optional<QString>(dateKey);
    row.notes = std::optional<QString>(QString());
    row.priority = priority;
    row.projectId = projectId;
    row.isBlocker = isBlocker;
    return row;
}

QString deletedMessage(const QString &title)
{
    const QString shown = title.isEmpty() ? QStringLiteral("Untitled task") : title;
    return QStringLiteral("\u201C") + shown + QStringLiteral("\u201D deleted");
}
} // namespace

QCoro::Task<> WorkspaceState::addTask(TaskKind kind, std::optional<QString> afterId)
{
    QPointer<WorkspaceState> self(this);
    const QDateTime reading = now();
    const qint64 micros = uniqueMicros(reading);
    const QString id = reading.toString(Qt::ISODateWithMs) + QLatin1Char('_') + taskKindName(kind) +
                       QLatin1Char('_') + QString::number(micros);
    // Directly below the row it came from. When the next row leaves no priority between
    // them (a tie, or the very next number), the section is numbered anew in the same write.
    const QList<TasksTableData> &section = kind == TaskKind::blocker ? m_blockersForDate : m_tasksForDate;
    qsizetype after = -1;
    for (qsizetype i = 0; afterId && i < section.size(); ++i) {
        if (section[i].id == *afterId)
            after = i;
    }
    qint64 priority = 9999;
    QStringList order;
    if (after >= 0) {
        priority = section[after].priority + 1;
        if (after + 1 < section.size() && section[after + 1].priority <= priority) {
            for (const TasksTableData &item : section)
                order.append(item.id);
            order.insert(after + 1, id);
            priority = after + 1;
        }
    }
    const TasksTableCompanion row =
        newTaskRow(id, dateKey(), priority, m_selectedProjectId, kind == TaskKind::blocker);

    const QFuture<qint64> write =
        order.isEmpty() ? m_database->createTask(row) : m_database->createTaskInOrder(row, order);
    co_await written(QFuture<void>(write));
    if (!self)
        co_return;
    if (m_focusTaskId != id) {
        m_focusTaskId = id;
        apply(FocusTaskChange);
    }
    co_await loadTasks();
}

QCoro::Task<> WorkspaceState::toggleTask(TasksTableData task)
{
    QPointer<WorkspaceState> self(this);
    bool current = task.isCompleted;
    if (const auto inFlight = m_completionInFlight.find(task.id); inFlight != m_completionInFlight.end()) {
        current = inFlight->second;
    } else if (const qsizetype row = m_tasks.indexOfId(task.id, task.dateAssigned); row >= 0) {
        current = m_tasks[row].isCompleted;
    }
    const bool target = !current;
    m_completionInFlight[task.id] = target;
    // Named rather than built inside the co_await: GCC 12 mishandles temporaries there.
    const TaskPatch completion{.isCompleted = target};
    try {
        co_await written(QFuture<void>(m_database->updateTaskFields(task.id, completion)));
    } catch (const std::exception &) {
        if (self) {
            self->settleCompletion(task.id, target);
            // The row flipped at the click; the lists it is drawn from did not.
            self->apply(TasksChange);
        }
        throw;
    }
    if (!self)
        co_return;
    settleCompletion(task.id, target);
    co_await loadTasks();
}

void WorkspaceState::settleCompletion(const QString &id, bool written)
{
    const auto inFlight = m_completionInFlight.find(id);
    if (inFlight != m_completionInFlight.end() && inFlight->second == written)
        m_completionInFlight.erase(inFlight);
}

QCoro::Task<> WorkspaceState::updateTitle(TasksTableData task, QString title)
{
    QPointer<WorkspaceState> self(this);
    // Patched before the write so that a refused write cannot lose what was typed.
    const qsizetype row = m_tasks.indexOfId(task.id, task.dateAssigned);
    if (row >= 0) {
        m_tasks.replace(row, m_tasks[row].copyWith(title));
        m_index.rebuild(&m_tasks);
        lowerInBackground();
        for (QList<TasksTableData> *section : {&m_tasksForDate, &m_blockersForDate}) {
            for (TasksTableData &shown : *section) {
                if (shown.id == task.id)
                    shown = shown.copyWith(title);
            }
        }
        m_searchResultsValid = false;
    }
    // A refused title is kept and written again later; it never ends the edit.
    co_await saveTitle(task.id, title, true);
}

QCoro::Task<> WorkspaceState::editNotes(TasksTableData task)
{
    QPointer<WorkspaceState> self(this);
    // Refused notes included: the editor reopens on what was saved in it.
    const TasksTableData current = currentRecord(task);
    const QString notes = current.notes.value_or(QString());
    const std::optional<QString> richNotes = current.richNotes;
    const std::optional<RichNotesResult> result = co_await m_user->editNotes(notes, richNotes);
    if (!self || !result)
        co_return;
    const RichNotesResult saved{result->richJson, result->plainText.trimmed()};
    const TaskPatch notesPatch{.notes = saved.plainText, .richNotes = saved.richJson};
    try {
        co_await m_database->updateTaskFields(task.id, notesPatch);
    } catch (const std::exception &error) {
        if (self) {
            self->setNotesUnsaved(task.id, saved);
            qCWarning(lcWorkspace).noquote()
                << "The notes of" << task.id << "could not be saved:" << error.what();
            self->reportWriteFailure(error);
        }
        throw;
    }
    if (!self)
        co_return;
    // What was refused before is older than what was just stored.
    setNotesUnsaved(task.id, std::nullopt);
    settleRefusal();
    co_await loadTasks();
}

TasksTableData WorkspaceState::currentRecord(const TasksTableData &task) const
{
    // A row keeps the record it was drawn with; titles typed since are only in the lists.
    TasksTableData current = task;
    if (const qsizetype row = m_tasks.indexOfId(task.id, task.dateAssigned); row >= 0)
        current = m_tasks[row];
    if (const auto title = m_unsavedTitles.find(task.id); title != m_unsavedTitles.end())
        current = current.copyWith(title->second);
    if (const auto notes = m_unsavedNotes.find(task.id); notes != m_unsavedNotes.end()) {
        current.notes = notes->second.plainText;
        current.richNotes = notes->second.richJson;
    }
    return current;
}

QCoro::Task<> WorkspaceState::deleteTask(TasksTableData task)
{
    QPointer<WorkspaceState> self(this);
    // What the person sees, refused edits included, is what Undo brings back.
    const TasksTableData deleted = currentRecord(task);
    co_await written(QFuture<void>(m_database->deleteTask(deleted.id)));
    if (!self)
        co_return;
    // The bar holds them now; there is no row left to write them to.
    setTitleUnsaved(deleted.id, std::nullopt);
    setNotesUnsaved(deleted.id, std::nullopt);
    settleRefusal();
    co_await loadTasks();
    if (!self || !isShown())
        co_return;
    m_user->showMessageBar(deletedMessage(deleted.title), QStringLiteral("Undo"), undoAction(this, deleted));
}

std::function<void()> WorkspaceState::undoAction(WorkspaceState *state, const TasksTableData &deleted)
{
    // The bar holds the deleted record until it is gone.
    QPointer<WorkspaceState> target(state);
    return [target, deleted] {
        if (target && target->isShown())
            toolkit::startDetached(target->restoreTask(deleted), "undo delete");
    };
}

QCoro::Task<> WorkspaceState::restoreTask(TasksTableData record)
{
    QPointer<WorkspaceState> self(this);
    co_await written(QFuture<void>(m_database->createTask(TasksTableCompanion::fromData(record))));
    if (!self)
        co_return;
    co_await loadTasks();
}

QCoro::Task<> WorkspaceState::reorderTasks(QList<TasksTableData> items, qsizetype oldIndex,
                                           qsizetype newIndex)
{
    QPointer<WorkspaceState> self(this);
    if (oldIndex < newIndex)
        --newIndex;
    if (oldIndex == newIndex || oldIndex < 0 || oldIndex >= items.size() || newIndex < 0 ||
        newIndex >= items.size())
        co_return;
    items.move(oldIndex, newIndex);

    // Shown at once, before the store is reached, so the row stays where it was dropped.
    QHash<QString, qint64> newPriority;
    QStringList ids;
    for (qsizetype i = 0; i < items.size(); ++i) {
        newPriority.insert(items[i].id, i);
        ids.append(items[i].id);
    }
    QStringList days;
    for (const TasksTableData &item : std::as_const(items)) {
        if (!days.contains(item.dateAssigned))
            days.append(item.dateAssigned);
    }
    for (const QString &key : std::as_const(days)) {
        const qsizetype d = m_tasks.findDay(key);
        if (d < 0)
            continue;
        TaskList::Day rows = m_tasks.day(d);
        for (TasksTableData &row : rows) {
            const auto it = newPriority.constFind(row.id);
            if (it != newPriority.constEnd())
                row = row.copyWith(std::nullopt, *it);
        }
        std::stable_sort(rows.begin(), rows.end(), [](const TasksTableData &a, const TasksTableData &b) {
            return a.priority < b.priority;
        });
        m_tasks.setDay(d, std::move(rows));
    }
    apply(TasksChange);

    co_await written(m_database->updateTaskPriorities(ids));
    if (!self)
        co_return;
    co_await loadTasks();
}

QCoro::Task<> WorkspaceState::createProject()
{
    QPointer<WorkspaceState> self(this);
    const std::optional<QString> answer = co_await m_user->askProjectName();
    if (!self || !answer)
        co_return;
    const QString name = answer->trimmed();
    if (name.isEmpty())
        co_return;
    const QString id = QString::number(uniqueMicros(now()));
    co_await written(m_database->createProject(id, name));
    if (!self)
        co_return;
    if (m_selectedProjectId != id) {
        m_selectedProjectId = id;
        apply(SelectedProjectChange);
    }
    co_await loadTasks();
}

QCoro::Task<> WorkspaceState::written(QFuture<void> write)
{
    QPointer<WorkspaceState> self(this);
    try {
        co_await write;
    } catch (const std::exception &error) {
        if (self)
            self->reportWriteFailure(error);
        throw;
    }
    if (self)
        self->settleRefusal();
}

void WorkspaceState::reportWriteFailure(const std::exception &error)
{
    if (!isShown())
        return;
    QString problem = QString::fromUtf8(error.what());
    if (const auto *dbError = dynamic_cast<const DatabaseError *>(&error)) {
        // SQLite's words and the file read better than the statement that failed.
        if (dbError->reason().isEmpty())
            problem = dbError->message();
        else if (dbError->filePath().isEmpty())
            problem = dbError->reason();
        else
            problem = dbError->reason() + QStringLiteral(" (") + dbError->filePath() + QStringLiteral(")");
    }
    m_refusalShown = true;
    Q_EMIT writeFailed(problem);
}

void WorkspaceState::settleRefusal()
{
    // A title still being written may yet be refused; its own answer settles it.
    if (!m_refusalShown || !m_unsavedTitles.empty() || !m_unsavedNotes.empty() || !m_titlesInFlight.empty())
        return;
    m_refusalShown = false;
    Q_EMIT writesSaved();
}

void WorkspaceState::showAnalytics()
{
    // The sheet counts over every day: it opens once they are all loaded.
    if (!m_historyLoaded) {
        m_analyticsWanted = true;
        // A failed load is retried later: the wait can be long, so say why nothing opens.
        if (!m_loadError.isEmpty())
            m_user->showMessageBar(
                QStringLiteral("Analytics opens once every day is loaded. ") + historyWait(), QString(), {});
        return;
    }
    m_analyticsWanted = false;
    m_user->openAnalytics(m_tasks, m_sessions, m_projects, m_selectedProjectId);
}

QString WorkspaceState::historyWait() const
{
    if (!m_loadError.isEmpty())
        return m_loadError +
               QStringLiteral(". Quorvel tries again at your next change, or when you come back "
                              "to the window.");
    return QStringLiteral("Earlier days are still loading.");
}

void WorkspaceState::openSettings()
{
    m_user->openSettings();
}

} // namespace quorvel
