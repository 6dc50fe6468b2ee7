#pragma once

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <optional>

#include "analytics/activity_grid.h"
#include "analytics/analytics_figures.h"
#include "analytics/analytics_labels.h"
#include "database/records.h"
#include "quorvel/toolkit/plugins.h"

namespace quorvel {

// One cell of the activity grid as the sheet draws it.
struct ActivityCell {
    bool isDay = false;
    QDate day;     // invalid for an empty cell
    int count = 0; // completed tasks that day
    double opacity = 0.055;
    QString tooltip; // empty for an empty cell
};

// The analytics sheet's state and every figure, label and shade it shows. The lists are the
// workspace's as they were when the sheet opened; the model only reads them.
//
// A custom range whose From month lies after its To month is kept as picked, so both
// pickers still show the user's choice, and yields an empty grid with zero figures until
// one of the months is picked again.
class AnalyticsModel final : public QObject {
    Q_OBJECT
public:
    static constexpr std::array<int, 3> presets{3, 9, 12};

    AnalyticsModel(TaskList tasks, QList<FocusSession> sessions, QList<ProjectFolder> projects,
                   QString projectId, std::shared_ptr<const toolkit::Clock> clock, QObject *parent = nullptr);

    // State. rangeMonths is none while the range is Custom.
    std::optional<int> rangeMonths() const { return m_rangeMonths; }
    QDate from() const { return m_from; }
    QDate to() const { return m_to; }
    const QString &projectId() const { return m_projectId; }
    const QList<ProjectFolder> &projects() const { return m_projects; }

    // The months counted back from the clock's current month; below 1 is ignored.
    void setPreset(int months);
    void chooseCustom();
    // Any day of the month; the range starts on its first day / ends on its last day.
    void pickFromMonth(QDate month);
    void pickToMonth(QDate month);
    // With a month choice's value ("yyyy-MM"); a value that does not read is ignored.
    void pickFromMonthValue(const QString &value);
    void pickToMonthValue(const QString &value);
    void pickProject(const QString &projectId);

    // The first days of the 24 months ending with the current month, oldest first.
    QList<QDate> monthOptions() const;
    QString fromMonthValue() const;
    QString toMonthValue() const;

    // Derived values.
    QString projectName() const;
    const analytics::AnalyticsFigures &figures() const { return m_figures; }
    int completedCount() const { return m_figures.completedCount; }
    const QList<QDate> &days() const { return m_figures.days; }
    const analytics::ActivityGridLayout &gridLayout() const { return m_layout; }
    ActivityCell cellAt(int column, int row) const;
    QList<analytics::FocusMetric> focusMetrics() const;
    QString rangeStartText() const;
    QString rangeEndText() const;
    // Why a custom range shows nothing, when its From month lies after its To month.
    QString rangeProblem() const;

Q_SIGNALS:
    // Any change of range or project; the sheet redraws everything from the model.
    void changed();

private:
    QDate today() const;
    void setRange(QDate from, QDate to);
    void recompute();

    TaskList m_tasks;
    QList<FocusSession> m_sessions;
    QList<ProjectFolder> m_projects;
    std::shared_ptr<const toolkit::Clock> m_clock;

    std::optional<int> m_rangeMonths = 3;
    QDate m_from;
    QDate m_to;
    QString m_projectId;

    analytics::AnalyticsFigures m_figures;
    analytics::ActivityGridLayout m_layout;
};

} // namespace quorvel
