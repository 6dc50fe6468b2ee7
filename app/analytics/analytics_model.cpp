/*
 * Holds the analytics sheet's range and project, and keeps the figures and grid layout in step
 * with them. Every change goes through setRange or pickProject. These call recompute, which
 * rebuilds the figures and then the layout from the figures' day count, and only then emit
 * changed, so listeners read fresh values. A preset sets both ends from the clock's today; a month
 * pick sets one end and switches the range to custom.
 */
#include "analytics/analytics_model.h"

#include <utility>

#include "analytics/analytics_dates.h"

namespace quorvel {

using namespace analytics;

AnalyticsModel::AnalyticsModel(TaskList tasks, QList<FocusSession> sessions, QList<ProjectFolder> projects,
                               QString projectId, std::shared_ptr<const toolkit::Clock> clock,
                               QObject *parent)
    : QObject(parent)
    , m_tasks(std::move(tasks))
    , m_sessions(std::move(sessions))
    , m_projects(std::move(projects))
    , m_clock(std::move(clock))
    , m_projectId(std::move(projectId))
{
    const QDate now = today();
    // Matches the default preset of 3 months: from the first day two months back to the last day
    // of this month.
    m_from = monthsBefore(now, 2);
    m_to = lastDayOfMonth(now);
    recompute();
}

QDate AnalyticsModel::today() const
{
    return m_clock->now().date();
}

void AnalyticsModel::setPreset(int months)
{
    if (months < 1)
        return;
    m_rangeMonths = months;
    const QDate now = today();
    // With today in March 2025, 9 months gives 1 Jul 2024 to 31 Mar 2025.
    setRange(monthsBefore(now, months - 1), lastDayOfMonth(now));
}

void AnalyticsModel::chooseCustom()
{
    // Switching to custom keeps the current range, so nothing is recomputed and only the selection
    // changes.
    if (!m_rangeMonths)
        return;
    m_rangeMonths.reset();
    Q_EMIT changed();
}

void AnalyticsModel::pickFromMonth(QDate month)
{
    if (!month.isValid())
        return;
    // Picking a month leaves the preset, and the other end stays as it was.
    m_rangeMonths.reset();
    setRange(firstDayOfMonth(month), m_to);
}

void AnalyticsModel::pickToMonth(QDate month)
{
    if (!month.isValid())
        return;
    m_rangeMonths.reset();
    setRange(m_from, lastDayOfMonth(month));
}

void AnalyticsModel::pickFromMonthValue(const QString &value)
{
    if (const auto month = monthFromOptionValue(value))
        pickFromMonth(*month);
}

void AnalyticsModel::pickToMonthValue(const QString &value)
{
    if (const auto month = monthFromOptionValue(value))
        pickToMonth(*month);
}

void AnalyticsModel::pickProject(const QString &projectId)
{
    // Recomputes and emits even when the id is unchanged.
    m_projectId = projectId;
    recompute();
    Q_EMIT changed();
}

QList<QDate> AnalyticsModel::monthOptions() const
{
    return analytics::monthOptions(today());
}

QString AnalyticsModel::fromMonthValue() const
{
    return monthOptionValue(m_from);
}

QString AnalyticsModel::toMonthValue() const
{
    return monthOptionValue(m_to);
}

QString AnalyticsModel::projectName() const
{
    for (const ProjectFolder &project : m_projects) {
        if (project.id == m_projectId)
            return project.name;
    }
    // The name shown when the id matches no project.
    return QStringLiteral("Work");
}

ActivityCell AnalyticsModel::cellAt(int column, int row) const
{
    ActivityCell cell;
    // The layout and the figures come from the same recompute, with the layout's dayCount equal to
    // days.size(), so an index it gives lies inside both days and dayCounts.
    const std::optional<int> index = m_layout.dayIndexAt(column, row);
    if (!index)
        return cell;
    cell.isDay = true;
    cell.day = m_figures.days.at(*index);
    cell.count = m_figures.dayCounts[std::size_t(*index)];
    cell.opacity = cellOpacity(cell.count);
    cell.tooltip = cellTooltip(cell.day, cell.count);
    return cell;
}

QList<FocusMetric> AnalyticsModel::focusMetrics() const
{
    return analytics::focusMetrics(m_figures);
}

QString AnalyticsModel::rangeStartText() const
{
    return rangeText(m_from);
}

QString AnalyticsModel::rangeEndText() const
{
    return rangeText(m_to);
}

QString AnalyticsModel::rangeProblem() const
{
    // setPreset always puts From on or before To, so only a custom range can show this text.
    if (m_rangeMonths || m_from <= m_to)
        return {};
    return QStringLiteral("From comes after To: pick a From month on or before the To month.");
}

void AnalyticsModel::setRange(QDate from, QDate to)
{
    m_from = from;
    m_to = to;
    recompute();
    Q_EMIT changed();
}

void AnalyticsModel::recompute()
{
    m_figures = computeFigures(m_tasks, m_sessions, m_projectId, m_from, m_to);
    // An inverted range has no days, so the layout comes out empty too.
    m_layout = layoutGrid(m_from, int(m_figures.days.size()));
}

} // namespace quorvel
