#pragma once

#include <QPointer>
#include <QScrollArea>

class QLabel;

namespace quorvel {

class DayProgressBar;
class TaskSection;
class ThemeProvider;
class WorkspaceState;

// The main area's day: the date, today's progress or the historical note, and the TODAY
// and BLOCKERS sections. It redraws from the workspace's signals and hands every action to
// the workspace's operations; rows are kept by id across reloads.
class DailyWorkspace final : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int maximumContentWidth = 820;

    DailyWorkspace(WorkspaceState &state, const ThemeProvider &theme, QWidget *parent = nullptr);

    QLabel *heading() const { return m_heading; }
    QLabel *subtitle() const { return m_subtitle; }
    DayProgressBar *progressBar() const { return m_progress; }
    TaskSection *tasksSection() const { return m_tasks; }
    TaskSection *blockersSection() const { return m_blockers; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Scrolls the row into sight once the rows are laid out (and the view is shown).
    void reveal(QWidget *row);
    void revealNow();
    void redraw();
    void showMarks();
    void discardRows();
    void bindRow(class TaskRow *row);

    WorkspaceState &m_state;
    QLabel *m_heading;
    QLabel *m_subtitle;
    DayProgressBar *m_progress;
    TaskSection *m_tasks;
    TaskSection *m_blockers;
    QPointer<QWidget> m_reveal;
};

} // namespace quorvel
