/*
 * Builds the left sidebar: a foldable PROJECTS list of entries inside a scroll area, a foldable
 * HISTORY list backed by HistoryModel and drawn by HistoryDelegate, a Settings entry and a privacy
 * line. HistoryView turns clicks and keys into row activations and expand requests, and
 * DateSidebar decides whether a row is a year or month group to fold or a day to select in the
 * workspace. Folding a group animates two values the model keeps per group key, a reveal fraction
 * and a chevron angle, and relays out the list on each change. Project entries exist only while
 * their list is open, and are rebuilt only when the projects differ.
 */
#include "workspace/views/date_sidebar.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "quorvel/toolkit/async.h"
#include "settings/theme_provider.h"
#include "ui/icon_button.h"
#include "ui/motion.h"
#include "ui/style.h"
#include "workspace/views/history_delegate.h"
#include "workspace/views/history_model.h"
#include "workspace/views/sidebar_parts.h"
#include "workspace/workspace_state.h"

namespace quorvel {

namespace {

// Every kind other than a day row is treated as a group, which folds instead of selecting.
bool isGroup(HistoryModel::Kind kind)
{
    return kind != HistoryModel::Kind::day;
}

// The animation is owned by owner and not started; each caller starts it with DeleteWhenStopped,
// so it deletes itself when it ends or is stopped.
QVariantAnimation *animation(QObject *owner, qreal from, qreal to, int duration)
{
    auto *a = new QVariantAnimation(owner);
    a->setStartValue(from);
    a->setEndValue(to);
    a->setDuration(duration);
    a->setEasingCurve(QEasingCurve::OutCubic);
    return a;
}

} // namespace

// The view keeps no selection of its own; the sidebar tells the model which day is selected
// instead.
HistoryView::HistoryView(QWidget *parent)
    : QListView(parent)
{
    setObjectName(QStringLiteral("historyList"));
    setAccessibleName(QStringLiteral("History"));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QListView::clicked, this,
            [this](const QModelIndex &index) { Q_EMIT rowActivated(index.row()); });
}

// With a current row and no modifiers, Return, Enter and Space activate it, Right asks to open its
// group and Left to close it. Any other key, and any key pressed with a modifier, goes to
// QListView, so Up and Down still move the current row. A held activation key fires once: its
// repeats are swallowed, not passed on.
void HistoryView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (!event->isAutoRepeat())
                Q_EMIT rowActivated(current.row());
            return;
        case Qt::Key_Right:
        case Qt::Key_Left:
            Q_EMIT expandRequested(current.row(), event->key() == Qt::Key_Right);
            return;
        default:
            break;
        }
    }
    QListView::keyPressEvent(event);
}

DateSidebar::DateSidebar(WorkspaceState &state, const ThemeProvider &theme, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_theme(theme)
    , m_model(new HistoryModel(this))
{
    setObjectName(QStringLiteral("dateSidebar"));
    setSurfaceRole(this, SurfaceRole::lowest);
    setFixedWidth(sidebarWidth);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(0);

    m_projectsHeader = new SidebarHeader(QStringLiteral("PROJECTS"), theme, this);
    m_projectsHeader->setObjectName(QStringLiteral("projectsHeader"));
    m_newProject =
        new IconButton(QStringLiteral("add"), QStringLiteral("New project"), theme, m_projectsHeader);
    m_newProject->setObjectName(QStringLiteral("newProjectButton"));
    m_newProject->setFixedSize(26, 26);
    m_newProject->setGlyphSize(17);
    m_projectsHeader->addTrailing(m_newProject);
    connect(m_newProject, &IconButton::clicked, this,
            [this] { toolkit::startDetached(m_state.createProject(), "createProject"); });
    connect(m_projectsHeader, &SidebarHeader::toggled, this, &DateSidebar::setProjectsExpanded);
    column->addWidget(m_projectsHeader);

    m_projectScroll = new QScrollArea(this);
    m_projectScroll->setObjectName(QStringLiteral("projectScroll"));
    m_projectScroll->setFrameShape(QFrame::NoFrame);
    m_projectScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes to the entries; the area follows them.
    m_projectScroll->setFocusPolicy(Qt::NoFocus);
    m_projectScroll->setWidgetResizable(true);
    m_projectScroll->viewport()->setAutoFillBackground(false);
    m_projectList = new QWidget(m_projectScroll);
    m_projectList->setObjectName(QStringLiteral("projectList"));
    m_projectRows = new QVBoxLayout(m_projectList);
    m_projectRows->setContentsMargins(0, 0, 0, 6);
    m_projectRows->setSpacing(1);
    // The stretch stays last and keeps the entries at the top; showProjects inserts each entry
    // just before it.
    m_projectRows->addStretch(1);
    m_projectScroll->setWidget(m_projectList);
    // After setWidget, which fills the widget's background with the palette's colour.
    m_projectList->setAutoFillBackground(false);
    column->addWidget(m_projectScroll);

    m_historyHeader = new SidebarHeader(QStringLiteral("HISTORY"), theme, this);
    m_historyHeader->setObjectName(QStringLiteral("historyHeader"));
    connect(m_historyHeader, &SidebarHeader::toggled, this, &DateSidebar::setHistoryExpanded);
    column->addWidget(m_historyHeader);

    m_history = new HistoryView(this);
    m_history->setModel(m_model);
    m_history->setItemDelegate(new HistoryDelegate(theme, m_history));
    connect(m_history, &HistoryView::rowActivated, this, &DateSidebar::activateRow);
    connect(m_history, &HistoryView::expandRequested, this, [this](int row, bool expand) {
        if (!isGroup(m_model->kindAt(row)))
            return;
        // Right on a closed group and Left on an open one toggle it; the opposite key does
        // nothing, and day rows ignore both.
        const bool open = m_model->data(m_model->index(row), HistoryModel::ExpandedRole).toBool();
        if (open != expand)
            toggleGroup(m_model->keyAt(row));
    });
    // The history list takes the spare height; the stretch after it only matters while the list is
    // hidden.
    column->addWidget(m_history, 1);
    column->addStretch(0);

    auto *divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("sidebarDivider"));
    setDivider(divider);
    column->addWidget(divider);
    column->addSpacing(6);

    m_settings = new SidebarEntry(QStringLiteral("settings"), QStringLiteral("Settings"), theme, this);
    m_settings->setObjectName(QStringLiteral("settingsEntry"));
    connect(m_settings, &SidebarEntry::clicked, this, [this] { m_state.openSettings(); });
    column->addWidget(m_settings);
    column->addSpacing(4);

    m_privacy = plainLabel(QStringLiteral("Private \u2022 stored on this computer"), this);
    m_privacy->setObjectName(QStringLiteral("privacyLine"));
    setTextStyle(m_privacy, TextStyleId::bodySmall);
    setTextRole(m_privacy, TextRole::secondary);
    // An indent, not margins: the style sheet sets a label's margins.
    m_privacy->setIndent(16);
    m_privacy->setWordWrap(true);
    column->addSpacing(4);
    column->addWidget(m_privacy);

    // The initial expansion: both lists and the current month open.
    const QDate today = state.today();
    m_model->setMonthExpanded(HistoryModel::monthKeyOf(today), true);
    // Recorded before the first showSelectedDate, so the starting day opens no groups and causes
    // no scroll.
    m_lastSelected = state.selectedDate().date();
    m_model->setSelectedDate(m_lastSelected);
    showDates();
    showProjects();

    connect(&state, &WorkspaceState::availableDatesChanged, this, &DateSidebar::showDates);
    connect(&state, &WorkspaceState::selectedDateChanged, this, &DateSidebar::showSelectedDate);
    connect(&state, &WorkspaceState::projectsChanged, this, &DateSidebar::showProjects);
    connect(&state, &WorkspaceState::selectedProjectIdChanged, this, &DateSidebar::showProjects);
}

// The header's checked state is the list's expansion state; the same holds for HISTORY below.
bool DateSidebar::projectsExpanded() const
{
    return m_projectsHeader->isChecked();
}

bool DateSidebar::historyExpanded() const
{
    return m_historyHeader->isChecked();
}

// Walks the layout and keeps only SidebarEntry widgets, which skips the trailing stretch; the
// order is the layout's, which is the order the projects were inserted.
QList<SidebarEntry *> DateSidebar::projectEntries() const
{
    QList<SidebarEntry *> entries;
    for (int i = 0; i < m_projectRows->count(); ++i) {
        if (auto *entry = qobject_cast<SidebarEntry *>(m_projectRows->itemAt(i)->widget()))
            entries.append(entry);
    }
    return entries;
}

// A 700-pixel sidebar gives a share of 700 * 2 / 5 = 280, unless the three-entry floor is larger.
// A list whose size hint is 150 then gets 150; one of 400 gets 280 and scrolls.
int DateSidebar::projectListHeight() const
{
    // However many projects there are, HISTORY keeps most of the room and the entries their
    // height: past its share the list scrolls.
    const int share = std::max(height() * 2 / 5, 3 * (SidebarEntry::entryHeight + 1));
    return std::min(m_projectList->sizeHint().height(), share);
}

// Leaves the height alone while an animation drives it, and while the list is closed.
void DateSidebar::fitProjectList()
{
    const bool moving = m_projectAnimation && m_projectAnimation->state() == QAbstractAnimation::Running;
    if (moving || !projectsExpanded())
        return;
    m_projectScroll->setFixedHeight(projectListHeight());
}

// The list's share depends on the sidebar's height, so a resize refits it.
void DateSidebar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitProjectList();
}

// Tab order: the PROJECTS header, the new-project button, each project entry, the HISTORY header,
// the history list, then Settings.
QList<QWidget *> DateSidebar::tabChain() const
{
    QList<QWidget *> chain{m_projectsHeader, m_newProject};
    for (SidebarEntry *entry : projectEntries())
        chain.append(entry);
    chain << m_historyHeader << m_history << m_settings;
    return chain;
}

// Chained pair by pair, so freshly built entries are reached between the new-project button and
// the HISTORY header.
void DateSidebar::chainProjectEntries()
{
    const QList<QWidget *> chain = tabChain();
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// The model is given today as well, since its grouping by year depends on it.
void DateSidebar::showDates()
{
    m_model->setDates(m_state.availableDates(), m_state.today());
}

// Only a change of selected day opens anything: the HISTORY list, the day's year group when the
// day is outside today's year, and its month, followed by a scroll to the day's row.
void DateSidebar::showSelectedDate()
{
    // Today may have moved (midnight): the grouping by current year follows it.
    if (m_model->today() != m_state.today())
        showDates();
    const QDate day = m_state.selectedDate().date();
    m_model->setSelectedDate(day);
    if (day == m_lastSelected)
        return;
    m_lastSelected = day;
    // Make the newly selected day visible; nothing is closed.
    m_historyHeader->setChecked(true);
    if (day.year() != m_state.today().year())
        setGroupExpanded(QString::number(day.year()), true);
    setGroupExpanded(HistoryModel::monthKeyOf(day), true);
    // A negative row means the day has no row in the model, and nothing is scrolled.
    const int row = m_model->rowOf(HistoryModel::dayKeyOf(day));
    if (row >= 0)
        m_history->scrollTo(m_model->index(row));
}

// Does nothing while the list is closed and not animating, since closed lists keep no entries.
// Otherwise it compares the (id, name) pairs with those shown, rebuilds the entries only on a
// difference, then marks the selected project's entry and scrolls it into view.
void DateSidebar::showProjects()
{
    if (!projectsExpanded() && !m_projectAnimation)
        return;
    QList<QPair<QString, QString>> projects;
    for (const ProjectFolder &project : m_state.projects())
        projects.append({project.id, project.name});
    if (projects != m_shownProjects) {
        // A reload brings the same list again after every change: only a new list is rebuilt.
        for (SidebarEntry *entry : projectEntries())
            delete entry;
        m_shownProjects = projects;
        for (const auto &[id, name] : std::as_const(projects)) {
            auto *entry = new SidebarEntry(QStringLiteral("folder"), name, m_theme, m_projectList);
            entry->setObjectName(QStringLiteral("project_") + id);
            entry->setProperty("projectId", id);
            // The init-capture copies the id; a structured binding cannot be captured directly by
            // a lambda before C++20.
            connect(entry, &SidebarEntry::clicked, this, [this, id = id] { m_state.selectProject(id); });
            // Inserted before the trailing stretch, which stays the last item.
            m_projectRows->insertWidget(m_projectRows->count() - 1, entry);
            // Shown now, not at the layout's later turn: the list's height counts it at once.
            entry->show();
        }
        chainProjectEntries();
        fitProjectList();
    }
    for (SidebarEntry *entry : projectEntries()) {
        const bool selected = entry->property("projectId").toString() == m_state.selectedProjectId();
        entry->setSelected(selected);
        if (selected)
            m_projectScroll->ensureWidgetVisible(entry, 0, 0);
    }
}

// Animates the scroll area's height from what is visible now, or 0 when hidden, to the full list
// height or to 0. settle ends the move: opening fixes the height to the share measured then, which
// the sidebar's size may have changed; closing deletes the entries and hides the area. With motion
// off, duration is 0 and settle runs at once.
void DateSidebar::setProjectsExpanded(bool expanded)
{
    // stop() does not emit finished, so the interrupted animation's settle does not run.
    if (m_projectAnimation)
        m_projectAnimation->stop();
    // Shown and filled before measuring, so projectListHeight counts the entries.
    if (expanded) {
        m_projectScroll->show();
        showProjects();
    }
    const int full = projectListHeight();
    const int duration = Motion::duration(listAnimationMs);
    const auto settle = [this, expanded] {
        if (expanded) {
            m_projectScroll->setFixedHeight(projectListHeight());
            return;
        }
        // Closed lists keep no widgets.
        for (SidebarEntry *entry : projectEntries())
            delete entry;
        m_shownProjects.clear();
        m_projectScroll->hide();
    };
    if (duration == 0) {
        settle();
        return;
    }
    // Closing halfway through an opening, with the area at 120 of a full 280, animates from 120
    // down to 0 instead of jumping.
    const int from = m_projectScroll->isVisible() ? std::min(m_projectScroll->height(), full) : 0;
    m_projectAnimation = animation(this, from, expanded ? full : 0, duration);
    connect(m_projectAnimation, &QVariantAnimation::valueChanged, m_projectScroll,
            [list = m_projectScroll](const QVariant &height) { list->setFixedHeight(height.toInt()); });
    connect(m_projectAnimation, &QVariantAnimation::finished, this, settle);
    m_projectScroll->setFixedHeight(from);
    m_projectAnimation->start(QAbstractAnimation::DeleteWhenStopped);
}

// HISTORY folds at once, by hiding the view, with no animation.
void DateSidebar::setHistoryExpanded(bool expanded)
{
    m_history->setVisible(expanded);
}

// Ignores rows out of range; a group row toggles, and a day row selects the start of that day in
// the workspace.
void DateSidebar::activateRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (isGroup(m_model->kindAt(row))) {
        toggleGroup(m_model->keyAt(row));
        return;
    }
    const QDate day = m_model->data(m_model->index(row), HistoryModel::DateRole).toDate();
    m_state.selectDate(day.startOfDay());
}

// A seven-character key is taken as a month key, any other as a year number read with toInt;
// setGroupExpanded makes the same split.
void DateSidebar::toggleGroup(const QString &key)
{
    const bool open = key.size() == 7 ? m_model->isMonthExpanded(key) : m_model->isYearExpanded(key.toInt());
    setGroupExpanded(key, !open);
}

// Returns at once when the group is already in the asked state. The reveal starts at 0 to open or
// 1 to close, and the chevron at 0 or 90 degrees; if this key's animations still run, their
// current values are taken instead and they are stopped, so a reversal mid-way continues from
// where the rows and chevron are. The model's expansion flag changes at once, while finishClosing
// waits until the rows have shrunk.
void DateSidebar::setGroupExpanded(const QString &key, bool expanded)
{
    const bool month = key.size() == 7;
    const bool open = month ? m_model->isMonthExpanded(key) : m_model->isYearExpanded(key.toInt());
    if (open == expanded)
        return;
    const int duration = Motion::duration(listAnimationMs);
    qreal reveal = expanded ? 0 : 1;
    if (QVariantAnimation *running = m_groupAnimations.value(key)) {
        reveal = running->currentValue().toReal();
        running->stop();
    }
    qreal angle = expanded ? 0 : 90;
    if (QVariantAnimation *turning = m_chevronAnimations.value(key)) {
        angle = turning->currentValue().toReal();
        turning->stop();
    }
    if (duration > 0) {
        // Set before the rows change, so that no frame shows them at full height.
        m_model->setReveal(key, reveal);
        m_model->setChevron(key, angle);
    }
    if (month)
        m_model->setMonthExpanded(key, expanded);
    else
        m_model->setYearExpanded(key.toInt(), expanded);
    // With motion off no reveal or chevron value stays in the model; a closing group is finished
    // at once and the list is laid out once.
    if (duration == 0) {
        if (!expanded)
            m_model->finishClosing(key);
        m_model->clearReveal(key);
        m_model->clearChevron(key);
        relayoutHistory();
        return;
    }

    // The list is laid out again on every frame, because the row heights follow the reveal.
    QVariantAnimation *grow = animation(this, reveal, expanded ? 1.0 : 0.0, duration);
    connect(grow, &QVariantAnimation::valueChanged, this, [this, key](const QVariant &value) {
        m_model->setReveal(key, value.toReal());
        relayoutHistory();
    });
    connect(grow, &QVariantAnimation::finished, this, [this, key, expanded] {
        // An opened group drops its reveal value and shows full height; a closed one is finished
        // in the model.
        if (expanded)
            m_model->clearReveal(key);
        else
            m_model->finishClosing(key);
        relayoutHistory();
    });
    m_groupAnimations.insert(key, grow);
    grow->start(QAbstractAnimation::DeleteWhenStopped);

    // The chevron turns over its own duration, independent of the rows' reveal.
    QVariantAnimation *turn =
        animation(this, angle, expanded ? 90.0 : 0.0, Motion::duration(SidebarHeader::chevronTurnMs));
    connect(turn, &QVariantAnimation::valueChanged, this,
            [this, key](const QVariant &value) { m_model->setChevron(key, value.toReal()); });
    connect(turn, &QVariantAnimation::finished, this, [this, key] { m_model->clearChevron(key); });
    m_chevronAnimations.insert(key, turn);
    turn->start(QAbstractAnimation::DeleteWhenStopped);
}

// doItemsLayout makes the view ask the delegate for every row's size again.
void DateSidebar::relayoutHistory()
{
    // Row heights follow the reveal of opening and closing groups.
    m_history->doItemsLayout();
}

} // namespace quorvel
