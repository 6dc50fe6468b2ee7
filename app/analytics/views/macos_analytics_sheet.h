#pragma once

#include <QCoro/QCoroTask>

#include <QList>

#include <memory>

#include "database/records.h"
#include "database/task_list.h"
#include "ui/sheet_frame.h"

class QLabel;
class QMenu;
class QScrollArea;

namespace quorvel {

class ActivityGrid;
class AnalyticsModel;
class FocusMetric;
class MonthPicker;
class ProjectMenuButton;
class RangeButton;

namespace toolkit {
class Clock;
}

// The analytics sheet: the completed tasks of one project per day over a range of months,
// and the focused time over the same range. It shows the lists as they were when it
// opened and only reads them; every change of range or project redraws it from its model.
class MacosAnalyticsSheet final : public SheetFrame {
    Q_OBJECT
public:
    static constexpr int gridAreaHeight = 150;

    // Opens the sheet over the window of `anchor` and ends when it closes. The theme must
    // outlive the sheet.
    static QCoro::Task<> open(QWidget *anchor, TaskList tasks, QList<FocusSession> sessions,
                              QList<ProjectFolder> projects, QString projectId,
                              std::shared_ptr<const toolkit::Clock> clock, const ThemeProvider &theme);

    MacosAnalyticsSheet(QWidget *anchor, TaskList tasks, QList<FocusSession> sessions,
                        QList<ProjectFolder> projects, QString projectId,
                        std::shared_ptr<const toolkit::Clock> clock, const ThemeProvider &theme);

    AnalyticsModel &model() const { return *m_model; }

private:
    void buildProjectMenu();
    void redraw();

    AnalyticsModel *m_model;
    QLabel *m_subtitle;
    QMenu *m_projectMenu;
    ProjectMenuButton *m_project;
    QList<RangeButton *> m_ranges;
    QWidget *m_pickers;
    MonthPicker *m_from;
    MonthPicker *m_to;
    QLabel *m_completed;
    ActivityGrid *m_grid;
    QScrollArea *m_gridArea;
    QLabel *m_rangeProblem = nullptr;
    QLabel *m_rangeStart;
    QLabel *m_rangeEnd;
    QList<FocusMetric *> m_metrics;
};

} // namespace quorvel
