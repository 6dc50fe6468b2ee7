/*
 * Builds the search page and its result list. The page places a heading, a count line, an empty
 * message and the list in a width-capped column, and fills the model from the workspace's current
 * search selection. While the page is hidden, a change signal only marks the results stale, and
 * showEvent catches up on the next show. A row is chosen by a click, or by Return, Enter or Space
 * on the list, and the workspace is then given a copy of that row.
 */
#include "workspace/views/search_results.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/style.h"
#include "workspace/search_scope.h"
#include "workspace/views/search_result_delegate.h"
#include "workspace/views/search_results_model.h"
#include "workspace/workspace_state.h"

namespace quorvel {

SearchResultList::SearchResultList(QWidget *parent)
    : QListView(parent)
{
    setObjectName(QStringLiteral("searchResultList"));
    setAccessibleName(QStringLiteral("Search results"));
    // Every row the same height: laying out twelve thousand rows costs nothing.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    // A click emits chosen directly; the keyboard path is in keyPressEvent.
    connect(this, &QListView::clicked, this, &SearchResultList::chosen);
}

void SearchResultList::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Only bare keys choose a row; with modifiers they go to QListView.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
        event->modifiers() == Qt::NoModifier) {
        // Auto-repeat is ignored so that holding the key chooses only once. The key is accepted
        // either way, so the view does not act on it as well.
        if (currentIndex().isValid() && !event->isAutoRepeat())
            Q_EMIT chosen(currentIndex());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

SearchResults::SearchResults(WorkspaceState &state, const ThemeProvider &theme, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_model(new SearchResultsModel(this))
{
    setObjectName(QStringLiteral("searchResults"));

    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("searchResultsColumn"));
    column->setMaximumWidth(maxContentWidth);
    auto *content = new QVBoxLayout(column);
    content->setContentsMargins(28, 26, 28, 0);
    content->setSpacing(0);

    auto *heading = plainLabel(QStringLiteral("Search"), column);
    heading->setObjectName(QStringLiteral("searchHeading"));
    setTextStyle(heading, TextStyleId::headlineMedium);
    setTextWeight(heading, TextWeight::semibold);
    content->addWidget(heading);
    content->addSpacing(4);

    m_count = plainLabel(column);
    m_count->setObjectName(QStringLiteral("searchCount"));
    m_count->setTextFormat(Qt::PlainText);
    setTextStyle(m_count, TextStyleId::bodySmall);
    setTextRole(m_count, TextRole::secondary);
    content->addWidget(m_count);
    content->addSpacing(16);

    // Shown instead of the list when there are no results; showResults switches between the two.
    m_empty = plainLabel(QStringLiteral("No matching tasks or notes. Try a broader filter."), column);
    m_empty->setObjectName(QStringLiteral("searchEmpty"));
    m_empty->setWordWrap(true);
    setTextStyle(m_empty, TextStyleId::bodyMedium);
    setTextRole(m_empty, TextRole::secondary);
    content->addWidget(m_empty);

    m_list = new SearchResultList(column);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new SearchResultDelegate(theme, m_list));
    content->addWidget(m_list, 1);
    content->addStretch(0);
    connect(m_list, &SearchResultList::chosen, this, &SearchResults::choose);

    // The column is capped at maxContentWidth, and the stretches on both sides centre it in a
    // wider window.
    auto *centre = new QHBoxLayout(this);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addStretch(0);
    centre->addWidget(column, 1);
    centre->addStretch(0);

    // While the page is hidden, a change only marks it stale, and showEvent refreshes it on the
    // next show.
    connect(&state, &WorkspaceState::searchResultsChanged, this, [this] {
        m_stale = true;
        if (isVisible())
            showResults();
    });
}

void SearchResults::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_stale)
        showResults();
}

void SearchResults::showResults()
{
    // Outside a search it returns with m_stale still set, so the next show or change tries again.
    if (!m_state.showsSearchResults())
        return;
    m_stale = false;
    const TaskSelection &results = m_state.searchResults();
    m_count->setText(searchResultCountText(results.size(), m_state.trimmedSearchText()));
    // The model is reset here, which also clears the list's current index and selection.
    m_model->setResults(results);
    m_empty->setVisible(results.isEmpty());
    m_list->setVisible(!results.isEmpty());
}

void SearchResults::focusFirstResult()
{
    // With no rows, focus stays where it is.
    if (m_model->rowCount() == 0)
        return;
    m_list->setFocus(Qt::TabFocusReason);
    // Row 0 becomes current, so Return, Enter or Space chooses it straight away.
    m_list->setCurrentIndex(m_model->index(0));
}

void SearchResults::choose(const QModelIndex &index)
{
    // Ignores an index that does not fall within the current results.
    if (!index.isValid() || index.row() >= m_model->results().size())
        return;
    // A copy: choosing ends the search, which replaces the results this row lives in.
    const TasksTableData record = m_model->results().at(index.row());
    m_state.chooseSearchResult(record);
}

} // namespace quorvel
