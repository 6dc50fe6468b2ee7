#pragma once

#include <QAbstractListModel>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <vector>

namespace quorvel {

// The sidebar's HISTORY as the rows a list shows: the current year's months, then a year
// entry for every other year, each group followed by its children while it is expanded.
// The days are grouped once per change of the dates; opening or closing a group touches only
// the groups and the days that become visible, never the whole history.
//
// Opening and closing are drawn as the group's children growing from and shrinking to
// nothing (reveal 0..1, driven by the sidebar); a closing group keeps its rows until then.
class HistoryModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Kind { month, year, day };
    enum Role {
        KindRole = Qt::UserRole + 1,
        KeyRole,      // "yyyy-MM", "yyyy" or "yyyy-MM-dd"
        DateRole,     // the day of a day row, the first day of a month
        ExpandedRole, // a group is open
        SelectedRole, // a day row is the selected day
        IndentRole,   // pixels
        RevealRole,   // 0..1, how much of the row is shown
        ChevronRole,  // degrees the chevron is turned: 0 points right, 90 down
    };

    explicit HistoryModel(QObject *parent = nullptr);

    // The days, newest first, and today. Regroups, keeping the expansion.
    void setDates(const QList<QDate> &dates, const QDate &today);
    const QDate &today() const { return m_today; }

    void setSelectedDate(const QDate &day);
    const QDate &selectedDate() const { return m_selected; }

    bool isMonthExpanded(const QString &monthKey) const { return m_expandedMonths.contains(monthKey); }
    bool isYearExpanded(int year) const { return m_expandedYears.contains(year); }
    const QSet<QString> &expandedMonths() const { return m_expandedMonths; }
    const QSet<int> &expandedYears() const { return m_expandedYears; }
    // Open or close one group. A closing group's children stay listed, at reveal 0, until
    // finishClosing(key) takes them out.
    void setMonthExpanded(const QString &monthKey, bool expanded);
    void setYearExpanded(int year, bool expanded);
    void finishClosing(const QString &groupKey);
    // Drawing state of a group being opened or closed.
    void setReveal(const QString &groupKey, qreal reveal);
    void clearReveal(const QString &groupKey);
    void setChevron(const QString &groupKey, qreal degrees);
    void clearChevron(const QString &groupKey);

    // The row of a key, or -1.
    int rowOf(const QString &key) const;
    Kind kindAt(int row) const { return m_rows.at(row).kind; }
    QString keyAt(int row) const { return m_rows.at(row).key; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    static QString monthKeyOf(const QDate &day);
    static QString dayKeyOf(const QDate &day);

private:
    struct Month {
        QString key;
        QDate first; // the first day met: the newest
        QList<QDate> days;
    };
    struct Year {
        int year = 0;
        std::vector<int> months;
    };
    struct Row {
        Kind kind = Kind::day;
        QString key;
        QDate date;
        int indent = 0;
        QString parent;      // the group that shows this row; empty at the top
        QString grandparent; // the year over a year's month's days
    };

    bool showsChildren(const QString &groupKey) const;
    std::vector<Row> flatten() const;
    void appendMonth(std::vector<Row> &rows, const Month &month, int indent, const QString &parent,
                     const QString &grandparent) const;
    // Replaces the rows, keeping views' current and persistent indexes on the same keys.
    void relist();
    void rowsChanged(const QString &groupKey, const QList<int> &roles);

    QList<QDate> m_dates;
    QDate m_today;
    QDate m_selected;
    std::vector<Month> m_months;
    std::vector<int> m_currentYearMonths;
    std::vector<Year> m_otherYears; // first met first

    QSet<QString> m_expandedMonths;
    QSet<int> m_expandedYears;
    QSet<QString> m_closing;
    QHash<QString, qreal> m_reveal;
    QHash<QString, qreal> m_chevron;

    std::vector<Row> m_rows;
    QHash<QString, int> m_rowOfKey;
};

} // namespace quorvel
