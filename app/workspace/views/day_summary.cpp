/*
 * Renders the selected day as one rich-text label inside a scroll area: a date heading, a progress
 * or historical line, and bulleted task and blocker lists. showDay rebuilds the whole HTML each
 * time the day's lists, the focused task or the theme change, and it also runs once at
 * construction. rowsHtml turns each list into items: it escapes titles, strikes through completed
 * tasks and highlights the focused one with the theme's selected-row colour.
 */
#include "workspace/views/day_summary.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

#include "settings/theme_provider.h"
#include "settings/theme_style.h"
#include "workspace/workspace_state.h"

namespace quorvel {

namespace {

QString rowsHtml(const QList<TasksTableData> &rows, const std::optional<QString> &focus, const QString &empty,
                 const AppThemeData &theme)
{
    // An empty list shows the caller's message as a paragraph instead of an empty bullet list.
    if (rows.isEmpty())
        return QStringLiteral("<p>") + empty + QStringLiteral("</p>");
    QString html = QStringLiteral("<ul>");
    for (const TasksTableData &row : rows) {
        // Titles are escaped before any markup is wrapped around them, so a task named "<b>" shows
        // literally; an empty title reads "Untitled task".
        QString title = (row.title.isEmpty() ? QStringLiteral("Untitled task") : row.title).toHtmlEscaped();
        if (row.isCompleted)
            title = QStringLiteral("\u2713 <s>") + title + QStringLiteral("</s>");
        // focus is optional, so an absent focus id compares unequal to every row and highlights
        // nothing.
        if (focus == row.id)
            title = QStringLiteral("<span style=\"background-color:%1\"><b>%2</b></span>")
                        .arg(cssColor(theme.selectedRowBackground()), title);
        html += QStringLiteral("<li>") + title + QStringLiteral("</li>");
    }
    return html + QStringLiteral("</ul>");
}

} // namespace

DaySummary::DaySummary(WorkspaceState &state, const ThemeProvider &theme, QWidget *parent)
    : QScrollArea(parent)
    , m_state(state)
    , m_theme(theme)
{
    setObjectName(QStringLiteral("dayView"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(28, 26, 28, 26);
    m_content = new QLabel(page);
    m_content->setObjectName(QStringLiteral("daySummary"));
    m_content->setTextFormat(Qt::RichText);
    m_content->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_content->setWordWrap(true);
    // Caps the line length at 820 pixels; the stretch factor and centre alignment keep that column
    // centred in wider windows.
    m_content->setMaximumWidth(820);
    row->addWidget(m_content, 1, Qt::AlignHCenter | Qt::AlignTop);
    setWidget(page);
    // The scroll area fills its page with the palette it was made with: let the screen show.
    viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);

    connect(&state, &WorkspaceState::dayListsChanged, this, &DaySummary::showDay);
    connect(&state, &WorkspaceState::focusTaskIdChanged, this, &DaySummary::showDay);
    connect(&theme, &ThemeProvider::changed, this, &DaySummary::showDay);
    showDay();
}

void DaySummary::showDay()
{
    // A fixed English locale keeps the heading, such as "Tuesday, 6 May", the same whatever the
    // system language.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QList<TasksTableData> &tasks = m_state.tasksForDate();
    const bool today = m_state.isToday();
    qsizetype done = 0;
    for (const TasksTableData &task : tasks)
        done += task.isCompleted ? 1 : 0;
    const AppThemeData &theme = m_theme.current();

    QString html =
        QStringLiteral("<h1>") +
        english.toString(m_state.selectedDate().date(), QStringLiteral("dddd, d MMMM")).toHtmlEscaped() +
        QStringLiteral("</h1><p>");
    // Only today counts progress: with 5 tasks of which 2 are completed this reads "2 of 5 tasks
    // complete".
    html += today ? QStringLiteral("%1 of %2 tasks complete").arg(done).arg(tasks.size())
                  : QStringLiteral("Historical standup \u00B7 changes are saved");
    html += QStringLiteral("</p><h4>TODAY</h4>");
    html += rowsHtml(tasks, m_state.focusTaskId(),
                     today ? QStringLiteral("Add the first task for today.")
                           : QStringLiteral("No tasks were recorded."),
                     theme);
    html += QStringLiteral("<h4>BLOCKERS</h4>");
    // Blockers use the same item rendering and the same focus highlight as tasks.
    html += rowsHtml(m_state.blockersForDate(), m_state.focusTaskId(),
                     today ? QStringLiteral("Nothing blocking progress.")
                           : QStringLiteral("No blockers were recorded."),
                     theme);
    m_content->setText(html);
}

} // namespace quorvel
