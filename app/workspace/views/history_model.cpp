/*
 * Turns a list of dates into a collapsible tree of months, years and days, shown as a flat list.
 * setDates groups the days into months once and files each month under the current year or under
 * another year. flatten walks that grouping together with the open sets to produce m_rows, and
 * relist swaps those rows in while keeping persistent indexes tied to row keys. A group being
 * closed stays in m_closing until finishClosing, so its children can shrink through the reveal and
 * chevron values the caller sets. data derives every role from a row plus these shared sets.
 */
#include "workspace/views/history_model.h"

#include <QLocale>

#include <algorithm>

namespace quorvel {

namespace {
// Months under a year header sit 10 pixels in; days add 18 more to their month's indent.
constexpr int yearMonthIndent = 10;
constexpr int dayIndent = 18;

const QLocale &english()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QString yearKey(int year)
{
    return QString::number(year);
}
} // namespace

HistoryModel::HistoryModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

QString HistoryModel::monthKeyOf(const QDate &day)
{
    // Month keys have seven characters ("yyyy-MM"); showsChildren relies on that length to tell
    // them from year keys.
    return day.toString(QStringLiteral("yyyy-MM"));
}

QString HistoryModel::dayKeyOf(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

void HistoryModel::setDates(const QList<QDate> &dates, const QDate &today)
{
    // Unchanged input does nothing, so repeated calls with the same list emit no signals.
    if (dates == m_dates && today == m_today)
        return;
    m_dates = dates;
    const bool newToday = today != m_today;
    m_today = today;

    // One walk over the days: months in first-met order, then the years of the other months.
    m_months.clear();
    m_currentYearMonths.clear();
    m_otherYears.clear();
    QHash<QString, int> monthAt;
    // Months keep the order in which their first day appears in dates, and days keep their input
    // order; nothing is sorted here.
    for (const QDate &day : std::as_const(m_dates)) {
        const QString key = monthKeyOf(day);
        auto it = monthAt.find(key);
        if (it == monthAt.end()) {
            it = monthAt.insert(key, int(m_months.size()));
            m_months.push_back(Month{key, day, {}});
        }
        m_months[size_t(*it)].days.append(day);
    }
    QHash<int, int> yearAt;
    // Months of today's year go to the top level; the rest are bucketed by year, with years in the
    // order they first appear.
    for (int m = 0; m < int(m_months.size()); ++m) {
        const int year = m_months[size_t(m)].first.year();
        if (year == m_today.year()) {
            m_currentYearMonths.push_back(m);
            continue;
        }
        auto it = yearAt.find(year);
        if (it == yearAt.end()) {
            it = yearAt.insert(year, int(m_otherYears.size()));
            m_otherYears.push_back(Year{year, {}});
        }
        m_otherYears[size_t(*it)].months.push_back(m);
    }
    relist();
    // "Today" moves to another row at midnight.
    if (newToday && !m_rows.empty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1),
                           {Qt::DisplayRole, Qt::AccessibleTextRole});
}

void HistoryModel::setSelectedDate(const QDate &day)
{
    if (day == m_selected)
        return;
    // Both the old and the new selected day are repainted; a day not listed now (row -1) is
    // skipped, and a null previous date gives an empty key that no row has.
    const QString before = dayKeyOf(m_selected);
    m_selected = day;
    for (const QString &key : {before, dayKeyOf(day)}) {
        const int row = rowOf(key);
        if (row >= 0)
            Q_EMIT dataChanged(index(row), index(row), {SelectedRole, Qt::AccessibleDescriptionRole});
    }
}

bool HistoryModel::showsChildren(const QString &groupKey) const
{
    // A closing group still lists its children so they can animate away; otherwise the open sets
    // decide.
    return m_closing.contains(groupKey) ||
           (groupKey.size() == 7 ? m_expandedMonths.contains(groupKey)
                                 : m_expandedYears.contains(groupKey.toInt()));
}

void HistoryModel::appendMonth(std::vector<Row> &rows, const Month &month, int indent, const QString &parent,
                               const QString &grandparent) const
{
    // Day rows record their month as parent and their year key, or nothing, as grandparent, so
    // RevealRole can combine both animations.
    rows.push_back(Row{Kind::month, month.key, month.first, indent, parent, {}});
    if (!showsChildren(month.key))
        return;
    for (const QDate &day : month.days)
        rows.push_back(Row{Kind::day, dayKeyOf(day), day, indent + dayIndent, month.key, grandparent});
}

std::vector<HistoryModel::Row> HistoryModel::flatten() const
{
    std::vector<Row> rows;
    // Current-year months come first, unindented and with no year header; earlier or later years
    // follow as headers.
    for (const int m : m_currentYearMonths)
        appendMonth(rows, m_months[size_t(m)], 0, {}, {});
    for (const Year &year : m_otherYears) {
        const QString key = yearKey(year.year);
        rows.push_back(Row{Kind::year, key, QDate(year.year, 1, 1), 0, {}, {}});
        if (!showsChildren(key))
            continue;
        for (const int m : year.months)
            appendMonth(rows, m_months[size_t(m)], yearMonthIndent, key, key);
    }
    return rows;
}

void HistoryModel::relist()
{
    std::vector<Row> rows = flatten();
    // When the same keys come back in the same order, a dataChanged over every row is enough and
    // no layout change is announced.
    const bool sameKeys =
        rows.size() == m_rows.size() && std::equal(rows.begin(), rows.end(), m_rows.begin(),
                                                   [](const Row &a, const Row &b) { return a.key == b.key; });
    if (sameKeys) {
        m_rows = std::move(rows);
        if (!m_rows.empty())
            Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
        return;
    }
    Q_EMIT layoutAboutToBeChanged();
    // Persistent indexes are mapped by key: each key is read before m_rows is replaced, then
    // pointed at the row with the same key, or made invalid if that key is gone.
    const QModelIndexList before = persistentIndexList();
    QStringList keys;
    keys.reserve(before.size());
    for (const QModelIndex &i : before)
        keys.append(i.row() < int(m_rows.size()) ? m_rows[size_t(i.row())].key : QString());
    m_rows = std::move(rows);
    // The key-to-row map is rebuilt only here; in the same-keys branch every row keeps its
    // position, so the map stays valid.
    m_rowOfKey.clear();
    m_rowOfKey.reserve(qsizetype(m_rows.size()));
    for (int r = 0; r < int(m_rows.size()); ++r)
        m_rowOfKey.insert(m_rows[size_t(r)].key, r);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QString &key : std::as_const(keys)) {
        const int row = rowOf(key);
        after.append(row >= 0 ? index(row) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged();
}

int HistoryModel::rowOf(const QString &key) const
{
    return m_rowOfKey.value(key, -1);
}

void HistoryModel::setMonthExpanded(const QString &monthKey, bool expanded)
{
    // Setting the current state again does nothing. Closing puts the month into m_closing so its
    // days stay listed until finishClosing.
    if (expanded == m_expandedMonths.contains(monthKey))
        return;
    if (expanded) {
        m_expandedMonths.insert(monthKey);
        m_closing.remove(monthKey);
    } else {
        m_expandedMonths.remove(monthKey);
        m_closing.insert(monthKey);
    }
    relist();
    // Only the group row's own roles are announced; its children were added or kept by relist.
    rowsChanged(monthKey, {ExpandedRole, Qt::AccessibleDescriptionRole});
}

void HistoryModel::setYearExpanded(int year, bool expanded)
{
    if (expanded == m_expandedYears.contains(year))
        return;
    const QString key = yearKey(year);
    if (expanded) {
        m_expandedYears.insert(year);
        m_closing.remove(key);
    } else {
        m_expandedYears.remove(year);
        m_closing.insert(key);
    }
    relist();
    rowsChanged(key, {ExpandedRole, Qt::AccessibleDescriptionRole});
}

void HistoryModel::finishClosing(const QString &groupKey)
{
    // Ignored unless the group is still closing, for example after it was reopened before the
    // animation ended.
    if (!m_closing.remove(groupKey))
        return;
    // The group's reveal is dropped with it, and the relist that follows removes its children.
    m_reveal.remove(groupKey);
    relist();
}

void HistoryModel::setReveal(const QString &groupKey, qreal reveal)
{
    // Stores the value without emitting dataChanged, unlike setChevron.
    m_reveal.insert(groupKey, reveal);
}

void HistoryModel::setChevron(const QString &groupKey, qreal degrees)
{
    m_chevron.insert(groupKey, degrees);
    rowsChanged(groupKey, {ChevronRole});
}

void HistoryModel::clearReveal(const QString &groupKey)
{
    m_reveal.remove(groupKey);
}

void HistoryModel::clearChevron(const QString &groupKey)
{
    if (m_chevron.remove(groupKey))
        rowsChanged(groupKey, {ChevronRole});
}

void HistoryModel::rowsChanged(const QString &groupKey, const QList<int> &roles)
{
    const int row = rowOf(groupKey);
    if (row >= 0)
        Q_EMIT dataChanged(index(row), index(row), roles);
}

int HistoryModel::rowCount(const QModelIndex &parent) const
{
    // The model is flat: only the invisible root has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Row &row = m_rows[size_t(index.row())];
    const bool group = row.kind != Kind::day;
    // Year rows are matched by the year of their 1 January date, month rows by their key.
    const bool expanded = group && (row.kind == Kind::month ? m_expandedMonths.contains(row.key)
                                                            : m_expandedYears.contains(row.date.year()));
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        switch (row.kind) {
        case Kind::month:
            return english().toString(row.date, QStringLiteral("MMMM"));
        case Kind::year:
            return row.key;
        case Kind::day:
            return row.date == m_today ? QStringLiteral("Today")
                                       : english().toString(row.date, QStringLiteral("ddd, d MMM"));
        }
        return {};
    case Qt::AccessibleDescriptionRole:
        if (group)
            return expanded ? QStringLiteral("expanded") : QStringLiteral("collapsed");
        return row.date == m_selected ? QStringLiteral("selected") : QString();
    case KindRole:
        return int(row.kind);
    case KeyRole:
        return row.key;
    case DateRole:
        return row.date;
    case ExpandedRole:
        return expanded;
    case SelectedRole:
        return row.kind == Kind::day && row.date == m_selected;
    case IndentRole:
        return row.indent;
    case RevealRole: {
        qreal reveal = 1;
        // Reveal is the product of both ancestors: a day whose month is at 0.5 and whose year is
        // at 0.5 shows at 0.25. An ancestor with no stored value counts as 0 while closing and 1
        // otherwise.
        for (const QString &ancestor : {row.parent, row.grandparent}) {
            if (!ancestor.isEmpty())
                reveal *= m_reveal.value(ancestor, m_closing.contains(ancestor) ? 0.0 : 1.0);
        }
        return reveal;
    }
    case ChevronRole:
        // With no angle set, the chevron is at 90 degrees when open and 0 when closed.
        return m_chevron.value(row.key, expanded ? 90.0 : 0.0);
    default:
        return {};
    }
}

} // namespace quorvel
