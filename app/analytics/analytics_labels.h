#pragma once

#include <QList>
#include <QString>

#include "analytics/analytics_figures.h"

namespace quorvel::analytics {

// Hours and minutes, leftover seconds dropped: 0m, 25m, 2h, 1h 5m.
QString durationLabel(qint64 seconds);

// One figure of the focus row with its caption below.
struct FocusMetric {
    QString figure;
    QString caption;

    friend bool operator==(const FocusMetric &, const FocusMetric &) = default;
};

// Total focus, session count and average, in this order.
QList<FocusMetric> focusMetrics(const AnalyticsFigures &figures);

} // namespace quorvel::analytics
