#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

#include "database/records.h"
#include "database/task_list.h"

namespace quorvel::analytics {

// Everything the sheet shows that depends on the rows, for one project and range.
struct AnalyticsFigures {
    QDate from;
    QDate to;
    // Every day from `from` to `to`, both included; empty when `from` lies after `to`.
    QList<QDate> days;
    // Counted tasks per entry of `days`, same order.
    std::vector<int> dayCounts;
    int completedCount = 0;
    qint64 totalFocusSeconds = 0;
    int sessionCount = 0;
    // Rounded down; none without sessions.
    std::optional<qint64> averageSeconds;

    // Counted tasks on that day; 0 for a day outside the range.
    int countFor(QDate day) const;
};

// A completed task of the project, not a blocker, whose day reads and lies in the range.
bool isCountedTask(const TasksTableData &task, const QString &projectId, int fromNumber, int toNumber);

// Tasks are filtered by project; sessions are counted over all projects.
AnalyticsFigures computeFigures(const TaskList &tasks, const QList<FocusSession> &sessions,
                                const QString &projectId, QDate from, QDate to);

} // namespace quorvel::analytics
