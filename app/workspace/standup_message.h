#pragma once

#include <QDate>
#include <QString>

#include "database/task_list.h"

namespace quorvel {

// The plain-text message a person reads out or pastes at a standup, for one project and the
// day shown: the completed tasks of the most recent earlier day on which work happened in the project,
// the day's tasks (open first, then the completed ones), and its open blockers with their
// age. English, whatever the system language: it goes into a team's chat.
QString standupMessage(const TaskList &tasks, const QString &projectId, QDate shownDay);

} // namespace quorvel
