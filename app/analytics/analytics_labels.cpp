/*
 * Formats the focus figures as short text. durationLabel writes seconds as hours and minutes, and
 * focusMetrics pairs each figure with its caption for the focus row.
 */
#include "analytics/analytics_labels.h"

namespace quorvel::analytics {

QString durationLabel(qint64 seconds)
{
    // Negative totals show as 0m. For example, 3900 seconds give h 1 and m 5, so the label is 1h
    // 5m.
    const qint64 whole = seconds > 0 ? seconds : 0;
    const qint64 h = whole / 3600;
    const qint64 m = (whole % 3600) / 60;
    if (h == 0)
        return QString::number(m) + QLatin1Char('m');
    if (m == 0)
        return QString::number(h) + QLatin1Char('h');
    return QString::number(h) + QStringLiteral("h ") + QString::number(m) + QLatin1Char('m');
}

QList<FocusMetric> focusMetrics(const AnalyticsFigures &figures)
{
    // Without sessions the average still shows a figure, 0m, rather than nothing.
    const QString average =
        figures.averageSeconds ? durationLabel(*figures.averageSeconds) : QStringLiteral("0m");
    return {
        {durationLabel(figures.totalFocusSeconds), QStringLiteral("total focus")},
        {QString::number(figures.sessionCount),
         figures.sessionCount == 1 ? QStringLiteral("session") : QStringLiteral("sessions")},
        {average, QStringLiteral("average")},
    };
}

} // namespace quorvel::analytics
