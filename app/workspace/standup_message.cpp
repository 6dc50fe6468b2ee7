#include "workspace/standup_message.h"

#include <QLocale>
#include <QSet>
#include <QStringList>

#include "database/date_key.h"

namespace quorvel {
namespace {

QString itemTitle(const TasksTableData &row)
{
    // A title is one line as typed; a pasted line break would split the list entry.
    const QString title = row.title.simplified();
    return title.isEmpty() ? QStringLiteral("Untitled task") : title;
}

void appendEntries(QStringList &lines, const QStringList &entries)
{
    if (entries.isEmpty()) {
        lines.append(QStringLiteral("- nothing"));
        return;
    }
    for (const QString &entry : entries)
        lines.append(QStringLiteral("- ") + entry);
}

QList<TasksTableData> rowsOf(const TaskList &tasks, const QString &dateKey, const QString &projectId)
{
    QList<TasksTableData> rows;
    for (const TasksTableData &row : tasks) {
        if (row.dateAssigned == dateKey && row.projectId == projectId)
            rows.append(row);
    }
    return rows;
}

const QString carryMark = QStringLiteral("_roll_");

// Carrying forward copies every open item to the new day under its id plus "_roll_" and
// that day, whether or not the person works: a day holding only untouched copies is a day
// off (a weekend with the program left running, a holiday it was opened on).
bool isWork(const TasksTableData &row)
{
    return row.isCompleted || !row.id.endsWith(carryMark + row.dateAssigned);
}

// The latest day before `shownKey` on which work happened in the project, or an empty key.
QString previousDayKey(const TaskList &tasks, const QString &projectId, const QString &shownKey)
{
    QString best;
    for (const TasksTableData &row : tasks) {
        if (row.projectId == projectId && row.dateAssigned < shownKey && row.dateAssigned > best &&
            isWork(row) && dateOfKey(row.dateAssigned).isValid())
            best = row.dateAssigned;
    }
    return best;
}

// The ids of the project's items completed before the shown day.
QSet<QString> completedBefore(const TaskList &tasks, const QString &projectId, const QString &shownKey)
{
    QSet<QString> ids;
    for (const TasksTableData &row : tasks) {
        if (row.projectId == projectId && row.dateAssigned < shownKey && row.isCompleted)
            ids.insert(row.id);
    }
    return ids;
}

// A copy carried forward stays open when its original is ticked later; the item was done
// all the same, so it is not listed as open again. Reopening the original brings it back.
bool doneEarlier(const TasksTableData &row, const QSet<QString> &completed)
{
    QString id = row.id;
    for (qsizetype mark = id.lastIndexOf(carryMark); mark > 0; mark = id.lastIndexOf(carryMark)) {
        id.truncate(mark);
        if (completed.contains(id))
            return true;
    }
    return false;
}

QString ageSuffix(const TasksTableData &blocker, QDate shownDay)
{
    const QDate created = dateOfKey(blocker.dateCreated.left(10));
    if (!created.isValid())
        return {};
    const qint64 days = created.daysTo(shownDay);
    if (days <= 0)
        return {};
    return days == 1 ? QStringLiteral(" (1 day)") : QStringLiteral(" (%1 days)").arg(days);
}

} // namespace

QString standupMessage(const TaskList &tasks, const QString &projectId, QDate shownDay)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QString shownKey = dateKeyOf(shownDay);
    QStringList lines;

    const QString previousKey = previousDayKey(tasks, projectId, shownKey);
    QStringList done;
    if (previousKey.isEmpty()) {
        lines.append(QStringLiteral("Yesterday"));
    } else {
        lines.append(QStringLiteral("Yesterday (%1)")
                         .arg(english.toString(dateOfKey(previousKey), QStringLiteral("ddd, d MMM"))));
        for (const TasksTableData &row : rowsOf(tasks, previousKey, projectId)) {
            if (!row.isBlocker && row.isCompleted)
                done.append(itemTitle(row));
        }
    }
    appendEntries(lines, done);

    const QList<TasksTableData> shown = rowsOf(tasks, shownKey, projectId);
    const QSet<QString> doneBefore = completedBefore(tasks, projectId, shownKey);
    QStringList open;
    QStringList completed;
    QStringList blockers;
    for (const TasksTableData &row : shown) {
        if (!row.isCompleted && doneEarlier(row, doneBefore))
            continue;
        if (row.isBlocker) {
            if (!row.isCompleted)
                blockers.append(itemTitle(row) + ageSuffix(row, shownDay));
        } else if (row.isCompleted) {
            completed.append(itemTitle(row) + QStringLiteral(" (done)"));
        } else {
            open.append(itemTitle(row));
        }
    }
    lines.append(QStringLiteral("Today"));
    appendEntries(lines, open + completed);
    lines.append(QStringLiteral("Blockers"));
    appendEntries(lines, blockers);
    return lines.join(QLatin1Char('\n'));
}

} // namespace quorvel
