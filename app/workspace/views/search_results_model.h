#pragma once

#include <QAbstractListModel>

#include "workspace/task_selection.h"

namespace quorvel {

// The search results as a list model over the workspace's selection of rows: nothing is
// copied per result, and a view asks only for the rows it shows.
class SearchResultsModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        // "d MMM yyyy  •  Completed" or "… Open".
        SubtitleRole = Qt::UserRole + 1,
        IsBlockerRole,
        TaskIdRole,
    };

    explicit SearchResultsModel(QObject *parent = nullptr);

    void setResults(TaskSelection results);
    const TaskSelection &results() const { return m_results; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // What one entry shows.
    static QString titleOf(const TasksTableData &record);
    static QString subtitleOf(const TasksTableData &record);

private:
    TaskSelection m_results;
};

} // namespace quorvel
