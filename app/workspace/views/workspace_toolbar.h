#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QStackedLayout;
class QVariantAnimation;

namespace quorvel {

class FilterButton;
class FocusButton;
class IconButton;
class SearchField;
class ThemeProvider;
class WorkspaceState;

// The bar across the top of the workspace, 50 high: sidebar button, "Quorvel" › project,
// then search, filter, analytics, copy standup and focus. It reads the workspace state and changes it only
// through its operations; the Focus button redraws on its own.
class WorkspaceToolbar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 50;
    static constexpr int projectNameWidth = 80;
    static constexpr int searchSwitchMs = 150;

    WorkspaceToolbar(WorkspaceState &state, const ThemeProvider &theme, QWidget *parent = nullptr);

    SearchField *searchField() const { return m_searchField; }
    IconButton *searchButton() const { return m_searchButton; }
    FilterButton *filterButton() const { return m_filter; }
    FocusButton *focusButton() const { return m_focus; }
    IconButton *standupButton() const { return m_standup; }
    IconButton *sidebarButton() const { return m_sidebarButton; }
    QLabel *projectName() const { return m_projectName; }

    // Gives the search field the keyboard focus once it is shown.
    void focusSearch();

Q_SIGNALS:
    // Down pressed in the search field.
    void resultsWanted();
    // "Copy standup" pressed; the screen owns the clipboard and the message bars.
    void standupRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showSidebarState();
    void showProjectName();
    void showSearchOpen(bool animate);

    WorkspaceState &m_state;
    const ThemeProvider &m_theme;
    IconButton *m_sidebarButton;
    QLabel *m_projectName;
    QWidget *m_searchSlot;
    QStackedLayout *m_searchStack;
    IconButton *m_searchButton;
    SearchField *m_searchField;
    FilterButton *m_filter;
    IconButton *m_standup;
    FocusButton *m_focus;
    QPointer<QVariantAnimation> m_searchSwitch;
};

} // namespace quorvel
