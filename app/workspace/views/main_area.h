#pragma once

#include <QStackedWidget>

class QLabel;

namespace quorvel {

class BusyIndicator;
class SearchResults;
class ThemeProvider;
class WorkspaceState;

// The workspace's main area. It shows, in this order of precedence: a progress indicator
// while the first load runs (or, when it failed, what went wrong and which file), the search
// results while the trimmed search text is not empty, and the day view otherwise.
class MainArea final : public QStackedWidget {
    Q_OBJECT
public:
    MainArea(WorkspaceState &state, const ThemeProvider &theme, QWidget *parent = nullptr);

    QWidget *loadingPage() const { return m_loading; }
    BusyIndicator *busyIndicator() const { return m_busy; }
    QLabel *loadError() const { return m_error; }
    SearchResults *searchResults() const { return m_results; }
    QWidget *dayView() const { return m_dayView; }

private:
    void choosePage();

    WorkspaceState &m_state;
    QWidget *m_loading;
    BusyIndicator *m_busy;
    QLabel *m_error;
    SearchResults *m_results;
    QWidget *m_dayView;
};

} // namespace quorvel
