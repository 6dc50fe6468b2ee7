// Search state, matching and the choosing of a result.
#include "workspace/workspace_state.h"

#include "database/date_key.h"

namespace quorvel {

void WorkspaceState::setSearchOpen(bool open)
{
    if (open == m_searchOpen)
        return;
    m_searchOpen = open;
    apply(SearchOpenChange);
}

void WorkspaceState::setSearchText(const QString &text)
{
    // Equal text returns early, so no signal is emitted and no redraw is requested.
    if (text == m_searchText)
        return;
    m_searchText = text;
    apply(SearchTextChange);
    // The redraw is requested after apply, so its listener sees the new text and the stale
    // results. It is emitted only while the state is shown.
    refresh();
}

void WorkspaceState::setSearchScope(SearchScope scope)
{
    if (scope == m_searchScope)
        return;
    m_searchScope = scope;
    apply(SearchScopeChange);
}

void WorkspaceState::setProjectFilter(const std::optional<QString> &projectId)
{
    if (projectId == m_projectFilter)
        return;
    m_projectFilter = projectId;
    apply(ProjectFilterChange);
}

void WorkspaceState::showSearch()
{
    setSearchOpen(true);
    Q_EMIT searchFocusRequested();
}

const TaskSelection &WorkspaceState::searchResults() const
{
    // Results are built lazily: rederive clears the flag when the tasks, text, scope or filter
    // change, and this read rebuilds them from the index.
    if (!m_searchResultsValid) {
        // toLower() uses the locale-independent Unicode case mapping.
        m_searchResults = TaskSelection(
            m_tasks, m_index.search(m_searchText.trimmed().toLower(), m_searchScope, m_projectFilter));
        m_searchResultsValid = true;
    }
    return m_searchResults;
}

void WorkspaceState::chooseSearchResult(const TasksTableData &record)
{
    // SearchTextChange is always set because the text is cleared below unconditionally, so
    // searchTextChanged and searchResultsChanged fire even when the text was already empty.
    unsigned changes = SearchTextChange;
    const QDate day = dateOfKey(record.dateAssigned);
    // A key that does not parse leaves the day alone rather than selecting an invalid date.
    if (day.isValid()) {
        m_selectedDate = day.startOfDay();
        changes |= SelectedDateChange;
    }
    m_searchText.clear();
    if (m_focusTaskId != record.id) {
        m_focusTaskId = record.id;
        changes |= FocusTaskChange;
    }
    if (m_selectedProjectId != record.projectId) {
        m_selectedProjectId = record.projectId;
        changes |= SelectedProjectChange;
    }
    // One apply after every field is set, so listeners see the date, focus and project change
    // together.
    apply(changes);
    refresh();
}

} // namespace quorvel
