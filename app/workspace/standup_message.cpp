#include "workspace/standup_message.h"

#include <QLocale>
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

// The latest day before `shownKey` on which the project has any item, or an empty key.
QString previousDayKey(const TaskList &tasks, const QString &projectId, const QString &shownKey)
{
    QString best;
    for (const TasksTableData &row : tasks) {
        if (row.projectId == projectId && row.dateAssigned < shownKey && row.dateAssigned > best &&
            dateOfKey(row.dateAssigned).isValid())
            best = row.dateAssigned;
    }
    return best;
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
    QStringList open;
    QStringList completed;
    QStringList blockers;
    for (const TasksTableData &row : shown) {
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
