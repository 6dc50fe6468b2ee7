/*
 * Helpers that build analytics test data: a local noon moment, a completed task on a given day, a
 * focus session, and the two standard projects "work" and "p_garden". "work" is the default
 * project for the tasks made here.
 */
#pragma once

#include <QDateTime>

#include <memory>

#include "analytics/analytics_model.h"
#include "quorvel/testing/fake_clock.h"

namespace quorvel::test {

using testing::FakeClock;

inline QDateTime localNoon(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(12, 0));
}

inline TasksTableData completedTask(const QString &id, const QString &day,
                                    const QString &project = QStringLiteral("work"))
{
    TasksTableData task;
    task.id = id;
    task.title = id;
    task.dateCreated = day;
    task.dateAssigned = day;
    task.isCompleted = true;
    task.projectId = project;
    return task;
}

inline FocusSession session(const QString &day, qint64 seconds, bool completed = true)
{
    // The id joins the day and the seconds, e.g. "2025-01-02-1500", so two sessions with the same
    // day and length get the same id.
    return FocusSession{day + QStringLiteral("-") + QString::number(seconds), day, seconds, completed};
}

inline QList<ProjectFolder> standardProjects()
{
    return {{QStringLiteral("work"), QStringLiteral("Work"), {}},
            {QStringLiteral("p_garden"), QStringLiteral("Garden"), {}}};
}

} // namespace quorvel::test
