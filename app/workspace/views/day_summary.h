#pragma once

#include <QScrollArea>

class QLabel;

namespace quorvel {

class ThemeProvider;
class WorkspaceState;

// A read-only view of the shown day, in the main area until the editable day view takes its
// place: the date, the progress or historical line, and the two sections' titles.
class DaySummary final : public QScrollArea {
    Q_OBJECT
public:
    DaySummary(WorkspaceState &state, const ThemeProvider &theme, QWidget *parent = nullptr);

    QLabel *content() const { return m_content; }

private:
    void showDay();

    WorkspaceState &m_state;
    const ThemeProvider &m_theme;
    QLabel *m_content;
};

} // namespace quorvel
