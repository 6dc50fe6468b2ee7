#pragma once

#include <QListView>
#include <QWidget>

class QLabel;

namespace quorvel {

class SearchResultsModel;
class ThemeProvider;
class WorkspaceState;

// The list of results, one uniform row each. Return, Enter, Space or a click chooses the
// current result.
class SearchResultList final : public QListView {
    Q_OBJECT
public:
    explicit SearchResultList(QWidget *parent = nullptr);

Q_SIGNALS:
    void chosen(const QModelIndex &index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// The main area while searching: the heading "Search", the count line, and the results, or
// a line saying there are none. Choosing a result runs the workspace's selection, which ends
// the search. It follows the workspace only while it is shown.
class SearchResults final : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxContentWidth = 820;

    SearchResults(WorkspaceState &state, const ThemeProvider &theme, QWidget *parent = nullptr);

    QLabel *countLine() const { return m_count; }
    QLabel *emptyText() const { return m_empty; }
    SearchResultList *list() const { return m_list; }
    SearchResultsModel *model() const { return m_model; }

    // Moves the keyboard to the first result, if there is one.
    void focusFirstResult();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showResults();
    void choose(const QModelIndex &index);

    WorkspaceState &m_state;
    QLabel *m_count;
    QLabel *m_empty;
    SearchResultList *m_list;
    SearchResultsModel *m_model;
    bool m_stale = true;
};

} // namespace quorvel
