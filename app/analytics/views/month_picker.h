#pragma once

#include <QDate>
#include <QList>
#include <QWidget>

class QComboBox;

namespace quorvel {

// A labelled drop-down of months: each choice reads "March 2025" and stands for the
// value "2025-03".
class MonthPicker final : public QWidget {
    Q_OBJECT
public:
    MonthPicker(const QString &label, QWidget *parent = nullptr);

    // The months offered (first days), and which one shows; the value of a month not
    // offered shows none.
    void setMonths(const QList<QDate> &months);
    void setCurrentValue(const QString &value);
    QString currentValue() const;
    QComboBox *comboBox() const { return m_combo; }

Q_SIGNALS:
    // The user chose a month ("yyyy-MM").
    void monthChosen(const QString &value);

private:
    QComboBox *m_combo;
};

} // namespace quorvel
