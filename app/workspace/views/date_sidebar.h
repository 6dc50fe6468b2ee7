#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QListView>
#include <QPointer>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVariantAnimation;
class QVBoxLayout;

namespace quorvel {

class HistoryModel;
class IconButton;
class SidebarEntry;
class SidebarHeader;
class ThemeProvider;
class WorkspaceState;

// The HISTORY list: Return, Enter or Space runs the current row, Right opens a group and
// Left closes it.
class HistoryView final : public QListView {
    Q_OBJECT
public:
    explicit HistoryView(QWidget *parent = nullptr);

Q_SIGNALS:
    void rowActivated(int row);
    void expandRequested(int row, bool expand);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// The panel at the left of the workspace: PROJECTS with "New project", the HISTORY of days
// of the selected project by month and year, "Settings" and the privacy line. It remembers
// only which groups are open; that lives as long as the sidebar, which is made anew each
// time it is shown. Widgets exist only for what is open; the days are a list view.
class DateSidebar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int sidebarWidth = 228;
    static constexpr int listAnimationMs = 160;

    DateSidebar(WorkspaceState &state, const ThemeProvider &theme, QWidget *parent = nullptr);

    bool projectsExpanded() const;
    bool historyExpanded() const;
    SidebarHeader *projectsHeader() const { return m_projectsHeader; }
    SidebarHeader *historyHeader() const { return m_historyHeader; }
    IconButton *newProjectButton() const { return m_newProject; }
    QList<SidebarEntry *> projectEntries() const;
    QScrollArea *projectScroll() const { return m_projectScroll; }
    HistoryView *historyView() const { return m_history; }
    HistoryModel *historyModel() const { return m_model; }
    SidebarEntry *settingsEntry() const { return m_settings; }

    // Opens or closes a month ("yyyy-MM") or a year ("yyyy") as a click on it would.
    void toggleGroup(const QString &key);
    // The focusable controls in Tab order.
    QList<QWidget *> tabChain() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int projectListHeight() const;
    void fitProjectList();
    void showDates();
    void showSelectedDate();
    void showProjects();
    void setProjectsExpanded(bool expanded);
    void setHistoryExpanded(bool expanded);
    void setGroupExpanded(const QString &key, bool expanded);
    void activateRow(int row);
    void relayoutHistory();
    void chainProjectEntries();

    WorkspaceState &m_state;
    const ThemeProvider &m_theme;
    SidebarHeader *m_projectsHeader;
    IconButton *m_newProject;
    QScrollArea *m_projectScroll;
    QWidget *m_projectList;
    QVBoxLayout *m_projectRows;
    QList<QPair<QString, QString>> m_shownProjects;
    QPointer<QVariantAnimation> m_projectAnimation;
    SidebarHeader *m_historyHeader;
    HistoryView *m_history;
    HistoryModel *m_model;
    SidebarEntry *m_settings;
    QLabel *m_privacy;
    QDate m_lastSelected;
    QHash<QString, QPointer<QVariantAnimation>> m_groupAnimations;
    QHash<QString, QPointer<QVariantAnimation>> m_chevronAnimations;
};

} // namespace quorvel
