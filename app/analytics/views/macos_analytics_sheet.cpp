/*
 * Builds the Activity sheet over an AnalyticsModel that it creates and parents to itself. Controls
 * only call model methods: range buttons pick a preset or Custom, month pickers send yyyy-MM
 * values, and project menu actions send a project id. The model's changed signal runs redraw,
 * which reads every label, selection and visibility back from the model; ActivityGrid listens to
 * the same signal on its own. Everything below the header sits in a ContentScroller, while the
 * grid has its own fixed-height scroll area for wide ranges. open builds the sheet and returns a
 * task that completes once the dialog is awaited.
 */
#include "analytics/views/macos_analytics_sheet.h"

#include <QActionGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "analytics/analytics_model.h"
#include "analytics/views/activity_grid.h"
#include "analytics/views/focus_metric.h"
#include "analytics/views/month_picker.h"
#include "analytics/views/project_menu_button.h"
#include "analytics/views/range_button.h"
#include "ui/await_dialog.h"
#include "ui/glyph_tool_button.h"
#include "ui/style.h"

namespace quorvel {

namespace {

// Passed to SheetFrame as the largest card size; padding is the side margin of the header and the
// body.
constexpr QSize maximumCardSize(820, 650);
constexpr int padding = 24;

QCoro::Task<> untilClosed(QDialog *sheet)
{
    // Wraps awaitDialog in a coroutine so open can return a task of its own.
    co_await awaitDialog(sheet);
}

// Scrolls its content up and down only when the sheet is lower than the content: it asks
// for the content's whole height (a QScrollArea asks for at most 24 lines).
class ContentScroller final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        // Adds the frame on both sides to the content's hint, so a sheet that is tall enough shows
        // no scroll bar.
        const int frame = 2 * frameWidth();
        return widget() ? widget()->sizeHint() + QSize(frame, frame) : QScrollArea::sizeHint();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The content's size changed: so does the size this asks for.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        // Passes the event on, so the scroll area's own handling of its content continues.
        return QScrollArea::eventFilter(watched, event);
    }
};

QLabel *label(const QString &text, TextStyleId style, TextRole role, QWidget *parent)
{
    // Every text on the sheet is built this way: a plain label with a text style and a role.
    auto *l = plainLabel(text, parent);
    setTextStyle(l, style);
    setTextRole(l, role);
    return l;
}

} // namespace

QCoro::Task<> MacosAnalyticsSheet::open(QWidget *anchor, TaskList tasks, QList<FocusSession> sessions,
                                        QList<ProjectFolder> projects, QString projectId,
                                        std::shared_ptr<const toolkit::Clock> clock,
                                        const ThemeProvider &theme)
{
    // The sheet is created here and handed to untilClosed, and the caller awaits the returned
    // task.
    return untilClosed(new MacosAnalyticsSheet(anchor, std::move(tasks), std::move(sessions),
                                               std::move(projects), std::move(projectId), std::move(clock),
                                               theme));
}

// The model takes the lists and the clock and is a child of the sheet, so it is deleted along with
// the sheet.
MacosAnalyticsSheet::MacosAnalyticsSheet(QWidget *anchor, TaskList tasks, QList<FocusSession> sessions,
                                         QList<ProjectFolder> projects, QString projectId,
                                         std::shared_ptr<const toolkit::Clock> clock,
                                         const ThemeProvider &theme)
    : SheetFrame(anchor, theme, maximumCardSize)
    , m_model(new AnalyticsModel(std::move(tasks), std::move(sessions), std::move(projects),
                                 std::move(projectId), std::move(clock), this))
{
    setObjectName(QStringLiteral("analyticsSheet"));
    setWindowTitle(QStringLiteral("Activity"));
    setAccessibleName(QStringLiteral("Activity"));

    // Header: title and subtitle, the project menu, close.
    auto *title = label(QStringLiteral("Activity"), TextStyleId::titleMedium, TextRole::normal, card());
    title->setObjectName(QStringLiteral("analyticsTitle"));
    setTextWeight(title, TextWeight::semibold);
    m_subtitle = label(QString(), TextStyleId::bodySmall, TextRole::secondary, card());
    m_subtitle->setObjectName(QStringLiteral("analyticsSubtitle"));
    // The menu belongs to the sheet and is filled by buildProjectMenu at the end of the
    // constructor.
    m_projectMenu = new QMenu(this);
    m_projectMenu->setObjectName(QStringLiteral("analyticsProjectMenu"));
    m_project = new ProjectMenuButton(m_projectMenu, theme, card());
    m_project->setObjectName(QStringLiteral("analyticsProject"));
    m_project->setToolTip(QStringLiteral("Project"));
    auto *close = new GlyphToolButton(QStringLiteral("close"), QStringLiteral("Close"), theme, card());
    close->setObjectName(QStringLiteral("analyticsClose"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);

    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(title);
    titles->addWidget(m_subtitle);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(padding, 18, 14, 10);
    header->addLayout(titles, 1);
    header->addWidget(m_project, 0, Qt::AlignVCenter);
    header->addSpacing(6);
    header->addWidget(close, 0, Qt::AlignVCenter);

    // Everything below the header scrolls up and down when the window is too low for it.
    auto *body = new QWidget;
    // Created without a parent; setWidget on the scroller below takes it in.
    body->setObjectName(QStringLiteral("analyticsBody"));
    auto *content = new QVBoxLayout(body);
    content->setContentsMargins(padding, 6, padding, padding);
    content->setSpacing(0);

    auto *ranges = new QHBoxLayout;
    ranges->setSpacing(8);
    // Three presets and an empty optional for Custom. Each button keeps its value so redraw can
    // compare it with rangeMonths.
    for (const std::optional<int> months :
         {std::optional<int>(3), std::optional<int>(9), std::optional<int>(12), std::optional<int>()}) {
        auto *button = new RangeButton(months, theme, body);
        // months is captured by value. A preset sets both ends; Custom keeps the current range and
        // lets redraw show the pickers.
        connect(button, &QAbstractButton::clicked, this, [this, months] {
            if (months)
                m_model->setPreset(*months);
            else
                m_model->chooseCustom();
        });
        ranges->addWidget(button);
        m_ranges.append(button);
    }
    ranges->addStretch(1);
    content->addLayout(ranges);

    m_pickers = new QWidget(body);
    m_pickers->setObjectName(QStringLiteral("analyticsMonthPickers"));
    m_from = new MonthPicker(QStringLiteral("From"), m_pickers);
    m_from->setObjectName(QStringLiteral("analyticsFrom"));
    m_from->comboBox()->setObjectName(QStringLiteral("analyticsFromMonth"));
    m_to = new MonthPicker(QStringLiteral("To"), m_pickers);
    m_to->setObjectName(QStringLiteral("analyticsTo"));
    m_to->comboBox()->setObjectName(QStringLiteral("analyticsToMonth"));
    // The model ignores values that do not read as a month.
    connect(m_from, &MonthPicker::monthChosen, m_model, &AnalyticsModel::pickFromMonthValue);
    connect(m_to, &MonthPicker::monthChosen, m_model, &AnalyticsModel::pickToMonthValue);
    auto *pickers = new QHBoxLayout(m_pickers);
    pickers->setContentsMargins(0, 14, 0, 0);
    pickers->setSpacing(20);
    pickers->addWidget(m_from);
    pickers->addWidget(m_to);
    pickers->addStretch(1);
    content->addWidget(m_pickers);
    // redraw hides this label unless the model reports an inverted custom range.
    m_rangeProblem = label(QString(), TextStyleId::bodySmall, TextRole::error, body);
    m_rangeProblem->setObjectName(QStringLiteral("analyticsRangeProblem"));
    m_rangeProblem->setWordWrap(true);
    content->addSpacing(6);
    content->addWidget(m_rangeProblem);

    m_completed = label(QString(), TextStyleId::headlineMedium, TextRole::normal, body);
    m_completed->setObjectName(QStringLiteral("analyticsCompleted"));
    setTextWeight(m_completed, TextWeight::semibold);
    auto *summary = new QHBoxLayout;
    summary->setSpacing(8);
    // The figure and its caption share one baseline despite their different text sizes.
    summary->addWidget(m_completed, 0, Qt::AlignBaseline);
    auto *completedCaption =
        label(QStringLiteral("tasks completed"), TextStyleId::bodyMedium, TextRole::secondary, body);
    completedCaption->setObjectName(QStringLiteral("analyticsCompletedCaption"));
    summary->addWidget(completedCaption, 0, Qt::AlignBaseline);
    summary->addStretch(1);
    content->addSpacing(16);
    content->addLayout(summary);
    content->addSpacing(8);

    // The grid listens to the model's changed signal itself and resizes to its own size hint.
    m_grid = new ActivityGrid(*m_model, theme);
    m_gridArea = new QScrollArea(body);
    m_gridArea->setObjectName(QStringLiteral("analyticsGridArea"));
    // The height stays fixed while the width follows the card, so long ranges scroll sideways.
    m_gridArea->setFixedHeight(gridAreaHeight);
    m_gridArea->setFrameShape(QFrame::NoFrame);
    m_gridArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_gridArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_gridArea->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_gridArea->setWidget(m_grid);
    m_grid->setAutoFillBackground(false);
    // Not resizable: the grid keeps the size its sizeHint gives, so the area scrolls instead of
    // squeezing the cells.
    m_gridArea->setWidgetResizable(false);
    m_gridArea->setFocusPolicy(Qt::NoFocus);
    m_gridArea->viewport()->setAutoFillBackground(false);
    content->addWidget(m_gridArea);

    m_rangeStart = label(QString(), TextStyleId::labelSmall, TextRole::secondary, body);
    m_rangeStart->setObjectName(QStringLiteral("analyticsRangeStart"));
    m_rangeEnd = label(QString(), TextStyleId::labelSmall, TextRole::secondary, body);
    m_rangeEnd->setObjectName(QStringLiteral("analyticsRangeEnd"));
    auto *rangeTexts = new QHBoxLayout;
    rangeTexts->addWidget(m_rangeStart);
    rangeTexts->addStretch(1);
    rangeTexts->addWidget(m_rangeEnd);
    content->addSpacing(4);
    content->addLayout(rangeTexts);

    auto *divider = new QFrame(body);
    setDivider(divider);
    content->addSpacing(18);
    content->addWidget(divider);
    content->addSpacing(16);

    auto *focusTitle = label(QStringLiteral("Focused time"), TextStyleId::titleSmall, TextRole::normal, body);
    focusTitle->setObjectName(QStringLiteral("analyticsFocusTitle"));
    setTextWeight(focusTitle, TextWeight::semibold);
    auto *allProjects =
        label(QStringLiteral("All projects"), TextStyleId::labelMedium, TextRole::secondary, body);
    allProjects->setObjectName(QStringLiteral("analyticsAllProjects"));
    auto *focusHeader = new QHBoxLayout;
    focusHeader->addWidget(focusTitle);
    focusHeader->addStretch(1);
    focusHeader->addWidget(allProjects);
    content->addLayout(focusHeader);
    content->addSpacing(12);

    auto *metrics = new QHBoxLayout;
    metrics->setSpacing(24);
    // The order matches focusMetrics: total focus, sessions, average.
    for (const char *name : {"analyticsTotalFocus", "analyticsSessions", "analyticsAverage"}) {
        auto *metric = new FocusMetric(body);
        metric->setObjectName(QLatin1String(name));
        metrics->addWidget(metric, 1);
        m_metrics.append(metric);
    }
    content->addLayout(metrics);
    content->addStretch(1);

    // Resizable so the body follows the card's width; vertical scrolling happens only when the
    // card is lower than the body's hint.
    auto *scroller = new ContentScroller(card());
    scroller->setObjectName(QStringLiteral("analyticsScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidgetResizable(true);
    scroller->setWidget(body);
    body->setAutoFillBackground(false);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);

    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(scroller, 1);

    // The menu and month choices are filled before the first redraw, which checks an action and
    // sets the pickers' current values.
    buildProjectMenu();
    // The choices are the 24 months up to today at the moment of opening; nothing here rebuilds
    // them later.
    m_from->setMonths(m_model->monthOptions());
    m_to->setMonths(m_model->monthOptions());
    connect(m_model, &AnalyticsModel::changed, this, &MacosAnalyticsSheet::redraw);
    // The model emitted nothing while it was being built, so redraw runs once here.
    redraw();
    // Focus starts on the first range button.
    setInitialFocus(m_ranges.front());
}

void MacosAnalyticsSheet::buildProjectMenu()
{
    // An exclusive group keeps at most one project checked; redraw decides which one.
    auto *group = new QActionGroup(m_projectMenu);
    group->setExclusive(true);
    for (const ProjectFolder &project : m_model->projects()) {
        QAction *action = m_projectMenu->addAction(project.name);
        action->setCheckable(true);
        // The id is kept on the action so redraw can find the chosen project's action.
        action->setData(project.id);
        group->addAction(action);
        const QString id = project.id;
        // With the model as the connection's context, the lambda is disconnected once the model is
        // gone.
        connect(action, &QAction::triggered, m_model, [this, id] { m_model->pickProject(id); });
    }
}

void MacosAnalyticsSheet::redraw()
{
    // When the id matches no project, the name falls back to Work and no action is checked.
    const QString name = m_model->projectName();
    m_subtitle->setText(QStringLiteral("Completed tasks in ") + name);
    m_project->setText(name);
    m_project->setAccessibleName(QStringLiteral("Project: ") + name);
    m_project->updateGeometry();
    for (QAction *action : m_projectMenu->actions())
        action->setChecked(action->data().toString() == m_model->projectId());

    for (RangeButton *button : std::as_const(m_ranges))
        button->setSelected(button->months() == m_model->rangeMonths());
    // The pickers show only for a custom range.
    m_pickers->setVisible(!m_model->rangeMonths());
    // Set on every redraw, so the pickers also follow a range that a preset sets.
    m_from->setCurrentValue(m_model->fromMonthValue());
    m_to->setCurrentValue(m_model->toMonthValue());
    const QString problem = m_model->rangeProblem();
    m_rangeProblem->setText(problem);
    m_rangeProblem->setAccessibleName(problem);
    m_rangeProblem->setVisible(!problem.isEmpty());

    m_completed->setText(QString::number(m_model->completedCount()));
    m_rangeStart->setText(m_model->rangeStartText());
    m_rangeEnd->setText(m_model->rangeEndText());
    const QList<analytics::FocusMetric> metrics = m_model->focusMetrics();
    // The loop is bounded by both lists, though each holds three entries here.
    for (qsizetype i = 0; i < m_metrics.size() && i < metrics.size(); ++i)
        m_metrics[i]->setMetric(metrics[i]);
}

} // namespace quorvel
