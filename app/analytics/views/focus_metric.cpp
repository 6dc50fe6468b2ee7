/*
 * Shows one focus figure above its caption using two labels. setMetric fills both labels, and
 * figure and caption read their text back.
 */
#include "analytics/views/focus_metric.h"

#include <QLabel>
#include <QVBoxLayout>

#include "analytics/analytics_labels.h"
#include "ui/style.h"

namespace quorvel {

FocusMetric::FocusMetric(QWidget *parent)
    : QWidget(parent)
    , m_figure(plainLabel(this))
    , m_caption(plainLabel(this))
{
    setTextStyle(m_figure, TextStyleId::titleLarge);
    setTextWeight(m_figure, TextWeight::semibold);
    setTextStyle(m_caption, TextStyleId::labelMedium);
    setTextRole(m_caption, TextRole::secondary);
    auto *layout = new QVBoxLayout(this);
    // No margins, so the spacing of the row that holds the metrics alone separates them.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_figure);
    layout->addWidget(m_caption);
}

void FocusMetric::setMetric(const analytics::FocusMetric &metric)
{
    m_figure->setText(metric.figure);
    m_caption->setText(metric.caption);
    // The pair is given as one accessible name, such as "25m average".
    setAccessibleName(metric.figure + QLatin1Char(' ') + metric.caption);
}

QString FocusMetric::figure() const
{
    return m_figure->text();
}

QString FocusMetric::caption() const
{
    return m_caption->text();
}

} // namespace quorvel
