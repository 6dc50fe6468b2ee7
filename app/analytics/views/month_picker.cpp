/*
 * Builds a captioned combo box of months whose item data holds each month's value, and turns a
 * user's choice into monthChosen with that value. setMonths rebuilds the items while keeping the
 * shown value whenever it is still offered.
 */
#include "analytics/views/month_picker.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

#include "analytics/analytics_dates.h"
#include "ui/style.h"

namespace quorvel {

MonthPicker::MonthPicker(const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_combo(new QComboBox(this))
{
    auto *caption = plainLabel(label, this);
    setTextStyle(caption, TextStyleId::labelMedium);
    setTextRole(caption, TextRole::secondary);
    caption->setBuddy(m_combo);
    m_combo->setAccessibleName(label);
    m_combo->setToolTip(label);
    m_combo->setMinimumWidth(150);
    m_combo->setMaxVisibleItems(12);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(caption);
    layout->addWidget(m_combo);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so setMonths
    // and setCurrentValue never emit monthChosen.
    connect(m_combo, &QComboBox::activated, this,
            [this](int index) { Q_EMIT monthChosen(m_combo->itemData(index).toString()); });
}

void MonthPicker::setMonths(const QList<QDate> &months)
{
    // Read before clear() empties the list. A month no longer offered makes findData give -1 in
    // setCurrentValue, and index -1 shows no month.
    const QString current = currentValue();
    m_combo->clear();
    for (const QDate &month : months)
        m_combo->addItem(analytics::monthOptionText(month), analytics::monthOptionValue(month));
    setCurrentValue(current);
}

void MonthPicker::setCurrentValue(const QString &value)
{
    m_combo->setCurrentIndex(m_combo->findData(value));
}

QString MonthPicker::currentValue() const
{
    return m_combo->currentData().toString();
}

} // namespace quorvel
