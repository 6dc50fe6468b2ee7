#include "workspace/views/search_results_model.h"

#include "ui/style.h"

#include <QDate>
#include <QLocale>

namespace quorvel {

SearchResultsModel::SearchResultsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void SearchResultsModel::setResults(TaskSelection results)
{
    // A reset costs the same for twelve thousand results as for one: the view lays out
    // uniform rows and asks only for those it shows.
    beginResetModel();
    m_results = std::move(results);
    endResetModel();
}

int SearchResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_results.size());
}

QString SearchResultsModel::titleOf(const TasksTableData &record)
{
    return record.title.isEmpty() ? QStringLiteral("Untitled task") : record.title;
}

QString SearchResultsModel::subtitleOf(const TasksTableData &record)
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QDate day = QDate::fromString(record.dateAssigned, QStringLiteral("yyyy-MM-dd"));
    // A key that does not parse is shown as stored rather than as nothing.
    const QString date =
        day.isValid() ? english.toString(day, QStringLiteral("d MMM yyyy")) : record.dateAssigned;
    return date + QStringLiteral("  \u2022  ") +
           (record.isCompleted ? QStringLiteral("Completed") : QStringLiteral("Open"));
}

QVariant SearchResultsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_results.size())
        return {};
    const TasksTableData &record = m_results.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return titleOf(record);
    case SubtitleRole:
        return subtitleOf(record);
    case Qt::AccessibleTextRole:
        return QString(titleOf(record) + QStringLiteral(", ") +
                       (record.isBlocker ? QStringLiteral("blocker, ") : QString()) + subtitleOf(record));
    case Qt::ToolTipRole:
        return plainToolTip(titleOf(record));
    case IsBlockerRole:
        return record.isBlocker;
    case TaskIdRole:
        return record.id;
    default:
        return {};
    }
}

} // namespace quorvel
