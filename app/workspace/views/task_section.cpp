/*
 * Shows one ordered list of records as rows and keeps each row tied to its id across redraws.
 * setRecords reconciles old and new ids: rows of gone ids are written and freed, kept rows get new
 * inputs, and new ids take a freed row, a spare or a fresh one. It then reorders the layout,
 * relinks the Tab chain, toggles the empty box and asks to reveal a focus target. Handle drags
 * move a floating row over a placeholder gap, and keyboard moves go through the same reorder
 * signal; the section never changes its records itself.
 */
#include "workspace/views/task_section.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "settings/theme_provider.h"
#include "ui/style.h"
#include "workspace/id_reconciliation.h"
#include "workspace/views/task_row.h"
#include "workspace/views/task_row_button.h"

namespace quorvel {

TaskSection::TaskSection(const QString &title, const ThemeProvider &theme, QWidget *parent)
    : QWidget(parent)
    , m_theme(theme)
    , m_title(title)
{
    // Any title other than "BLOCKERS" is treated as the tasks list, here and for the add button
    // below.
    setObjectName(title == QLatin1String("BLOCKERS") ? QStringLiteral("blockersSection")
                                                     : QStringLiteral("tasksSection"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(6, 0, 0, 0);
    m_titleLabel = plainLabel(title, this);
    m_titleLabel->setObjectName(QStringLiteral("sectionTitle"));
    setTextStyle(m_titleLabel, TextStyleId::sectionTitle);
    header->addWidget(m_titleLabel);
    header->addStretch(1);
    const bool blockers = title == QLatin1String("BLOCKERS");
    m_add =
        new TaskRowButton(QStringLiteral("add"),
                          blockers ? QStringLiteral("Add blocker") : QStringLiteral("Add task"), theme, this);
    m_add->setObjectName(blockers ? QStringLiteral("addBlockerButton") : QStringLiteral("addTaskButton"));
    header->addWidget(m_add);
    layout->addLayout(header);
    connect(m_add, &QToolButton::clicked, this, &TaskSection::addRequested);

    m_emptyBox = new QFrame(this);
    m_emptyBox->setObjectName(QStringLiteral("emptyBox"));
    setSurfaceRole(m_emptyBox, SurfaceRole::card);
    auto *box = new QVBoxLayout(m_emptyBox);
    box->setContentsMargins(16, 14, 16, 14);
    m_emptyLabel = plainLabel(m_emptyBox);
    m_emptyLabel->setObjectName(QStringLiteral("emptyText"));
    setTextStyle(m_emptyLabel, TextStyleId::bodySmall);
    setTextRole(m_emptyLabel, TextRole::secondary);
    box->addWidget(m_emptyLabel);
    layout->addWidget(m_emptyBox);

    m_list = new QWidget(this);
    m_list->setObjectName(QStringLiteral("sectionRows"));
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(2);
    layout->addWidget(m_list);
    // Hidden until setRecords brings records; until then the empty box is what shows.
    m_list->hide();

    const auto restyle = [this] {
        m_titleLabel->setFont(m_theme.current().sectionTitleStyle.font(m_titleLabel->font()));
    };
    connect(&theme, &ThemeProvider::changed, this, restyle);
    restyle();
}

void TaskSection::setEmptyText(const QString &text)
{
    m_emptyLabel->setText(text);
}

// Follows layout order and skips non-row items such as the drag placeholder.
QList<TaskRow *> TaskSection::rows() const
{
    QList<TaskRow *> shown;
    for (int i = 0; i < m_listLayout->count(); ++i) {
        if (auto *row = qobject_cast<TaskRow *>(m_listLayout->itemAt(i)->widget()))
            shown.append(row);
    }
    return shown;
}

// Index within m_records, not within the layout, which can hold a placeholder; -1 when the id is
// absent.
qsizetype TaskSection::indexOf(const QString &id) const
{
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        if (m_records[i].id == id)
            return i;
    }
    return -1;
}

void TaskSection::setRecords(QList<TasksTableData> records, const std::optional<QString> &focusTaskId)
{
    QStringList oldIds;
    for (const TasksTableData &r : std::as_const(m_records))
        oldIds.append(r.id);
    QStringList newIds;
    for (const TasksTableData &r : std::as_const(records))
        newIds.append(r.id);
    // Only ids are compared, so a record whose id stays keeps its row even when every other field
    // changed.
    const IdReconciliation change = reconcileIds(oldIds, newIds);
    m_records = std::move(records);

    // Freed in their shown order, so that another day's items fill the same rows in place.
    QList<TaskRow *> freed;
    // Example: old a,b,c and new b,d with a and c reported removed: a's and c's rows go to `freed`
    // in that order, b keeps its row, d reuses a's, and c's becomes a spare.
    for (const QString &id : change.removed) {
        if (TaskRow *gone = m_rows.take(id))
            releaseRow(gone, freed);
    }
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        const TasksTableData &record = m_records[i];
        // False when no focus id is given.
        const bool target = focusTaskId == record.id;
        if (TaskRow *kept = m_rows.value(record.id))
            kept->setInputs(record, i, target);
        else
            m_rows.insert(record.id, rowFor(record, i, target, freed));
    }
    // Freed rows no new id took: kept hidden as spares up to maxSpareRows (64), the rest deleted
    // later.
    for (TaskRow *row : std::as_const(freed)) {
        m_listLayout->removeWidget(row);
        row->hide();
        if (m_spare.size() < maxSpareRows)
            m_spare.append(row);
        else
            row->deleteLater();
    }
    if (!change.isEmpty()) {
        placeRows();
        m_chainStale = true;
    }
    // A row gaining its notes panel or carried link raises its count, so the chain is rebuilt even
    // when no id changed.
    int parts = 0;
    for (const TaskRow *row : std::as_const(m_rows))
        parts += row->partsMade();
    if (m_chainStale || parts != m_partsChained) {
        chainRows();
        m_chainStale = false;
        m_partsChained = parts;
    }
    m_emptyBox->setVisible(m_records.isEmpty());
    m_list->setVisible(!m_records.isEmpty());

    // A target is revealed once; clearing on no target lets the same id be revealed again later.
    if (!focusTaskId)
        m_revealedTarget.clear();
    else if (*focusTaskId != m_revealedTarget && m_rows.contains(*focusTaskId))
        m_followId = m_revealedTarget = *focusTaskId;
    // m_followId is set by a reveal target here or by moveByKeyboard; the redraw that has that row
    // reveals it once and forgets it.
    if (TaskRow *follow = m_rows.value(m_followId)) {
        m_followId.clear();
        Q_EMIT revealRequested(follow);
    }
}

TaskRow *TaskSection::rowFor(const TasksTableData &record, qsizetype position, bool focusTarget,
                             QList<TaskRow *> &freed)
{
    // Freed rows are taken from the front, in the order they were freed; spares from the back.
    TaskRow *row = !freed.isEmpty() ? freed.takeFirst() : !m_spare.isEmpty() ? m_spare.takeLast() : nullptr;
    if (row) {
        row->reuseFor(record, position, focusTarget);
        return row;
    }
    // The constructor takes no position, so the new row gets it through setInputs.
    row = makeRow(record, focusTarget);
    row->setInputs(record, position, focusTarget);
    return row;
}

TaskRow *TaskSection::makeRow(const TasksTableData &record, bool focusTarget)
{
    auto *row = new TaskRow(record, focusTarget, m_theme, m_list);
    connect(row, &TaskRow::dragPressed, this, &TaskSection::dragPressed);
    connect(row, &TaskRow::dragMoved, this, &TaskSection::dragMoved);
    connect(row, &TaskRow::dragReleased, this, &TaskSection::dragReleased);
    connect(row, &TaskRow::moveRequested, this, &TaskSection::moveByKeyboard);
    if (m_bindRow)
        m_bindRow(row);
    return row;
}

// The held-back title is written only when the item still exists; the timer is then stopped either
// way.
void TaskSection::releaseRow(TaskRow *row, QList<TaskRow *> &freed)
{
    // A title typed within its delay is not lost with the row, unless the item is gone.
    if (row->isSavePending() && m_stillExists && m_stillExists(row->id()))
        row->flushPendingSave();
    row->dropPendingSave();
    // A row with the caret or in a drag goes: another item must not inherit either.
    QWidget *focus = QApplication::focusWidget();
    QWidget *windowFocus = window()->focusWidget();
    if (m_drag.row == row || (focus && row->isAncestorOf(focus)) ||
        (windowFocus && row->isAncestorOf(windowFocus))) {
        dropRow(row);
        return;
    }
    freed.append(row);
}

void TaskSection::dropRow(TaskRow *row)
{
    if (row->isSavePending() && m_stillExists && m_stillExists(row->id()))
        row->flushPendingSave();
    // The gap and drag state go with the dragged row, so later drag events for it find nothing.
    if (m_drag.row == row) {
        delete m_drag.placeholder;
        m_drag = {};
    }
    m_listLayout->removeWidget(row);
    row->hide();
    row->deleteLater();
}

void TaskSection::placeRows()
{
    // Only rows out of place are taken out and put back: the others keep their spot.
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        // The dragged row is skipped: it floats outside the layout until released.
        TaskRow *row = m_rows.value(m_records[i].id);
        if (!row || row == m_drag.row)
            continue;
        // Only rows out of place are moved, so rows already placed keep their spot.
        if (m_listLayout->indexOf(row) != i) {
            m_listLayout->removeWidget(row);
            m_listLayout->insertWidget(int(i), row);
        }
        // Rows taken from `freed` or the spares were hidden and must be shown again.
        row->show();
    }
}

namespace {
// The next widget Tab could stop at after `from`, passing over the ones that take no focus
// (labels, frames, a text browser's insides); null when it is further than a row's width.
QWidget *nextTabStop(QWidget *from)
{
    QWidget *w = from->nextInFocusChain();
    // Stops after 32 steps or on a full loop, returning null.
    for (int steps = 0; steps < 32 && w != from; ++steps, w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            return w;
    }
    return nullptr;
}
} // namespace

void TaskSection::chainRows()
{
    // Rows, and a row's parts made later, join the focus chain at the window's end, after
    // the other section's header: left alone, Tab would go from "Add task" to "Add blocker"
    // before the tasks between them. Each row's stops follow this section's button, in row
    // order; only the ones out of place are moved.
    QWidget *previous = m_add;
    for (const TasksTableData &record : std::as_const(m_records)) {
        TaskRow *row = m_rows.value(record.id);
        if (!row)
            continue;
        for (QWidget *w : row->tabStops()) {
            // setTabOrder is called only when the order is wrong, so an unchanged list leaves the
            // chain untouched.
            if (nextTabStop(previous) != w)
                QWidget::setTabOrder(previous, w);
            previous = w;
        }
    }
}

void TaskSection::clear()
{
    // Every id counts as removed, so each row is released and writes its pending title if its item
    // still exists.
    setRecords({}, std::nullopt);
}

void TaskSection::flushPendingSaves()
{
    for (TaskRow *row : std::as_const(m_rows))
        row->flushPendingSave();
}

void TaskSection::dragPressed(TaskRow *row, const QPoint &globalPos)
{
    // Ignored for a row not in this list, or while another drag runs.
    const int from = m_listLayout->indexOf(row);
    if (from < 0 || m_drag.row)
        return;
    m_drag.row = row;
    m_drag.from = from;
    // Pointer offset within the row: pointer at list y 130 over a row at y 120 gives 10, keeping
    // the same point under the pointer.
    m_drag.grabY = m_list->mapFromGlobal(globalPos).y() - row->y();
    // A gap of the row's height holds its place while it floats over the list.
    m_drag.placeholder = new QWidget(m_list);
    m_drag.placeholder->setObjectName(QStringLiteral("dropGap"));
    m_drag.placeholder->setFixedHeight(row->height());
    const QRect geometry = row->geometry();
    m_listLayout->removeWidget(row);
    m_listLayout->insertWidget(from, m_drag.placeholder);
    // Taking the row out of the layout would let it jump; this puts it back where it was, now free
    // to float.
    row->setGeometry(geometry);
    row->raise();
    row->setLifted(true);
}

void TaskSection::dragMoved(TaskRow *row, const QPoint &globalPos)
{
    if (m_drag.row != row)
        return;
    // The row stays inside its own list: it cannot reach another section. Past either end
    // of the list the pointer still says first or last.
    const int wanted = m_list->mapFromGlobal(globalPos).y() - m_drag.grabY;
    // Example: list height 300, row height 40 keeps the row's top between 0 and 260.
    row->move(row->x(), std::clamp(wanted, 0, std::max(0, m_list->height() - row->height())));
    // Uses the unclamped position, so a pointer above or below the list still yields first or
    // last.
    const double centre = wanted + row->height() / 2.0;
    // Counts the rows whose midpoints lie above the dragged centre: midpoints 20, 62, 104 and
    // centre 80 give slot 2.
    int target = 0;
    for (int i = 0; i < m_listLayout->count(); ++i) {
        QWidget *other = m_listLayout->itemAt(i)->widget();
        if (other == m_drag.placeholder)
            continue;
        if (other->y() + other->height() / 2.0 < centre)
            ++target;
    }
    if (m_listLayout->indexOf(m_drag.placeholder) != target) {
        m_listLayout->removeWidget(m_drag.placeholder);
        m_listLayout->insertWidget(target, m_drag.placeholder);
        // Lays out at once so the next move compares against the rows' new positions.
        m_listLayout->activate();
    }
}

void TaskSection::dragReleased(TaskRow *row, const QPoint &globalPos)
{
    if (m_drag.row != row)
        return;
    // Places the gap for the release point before reading its index.
    dragMoved(row, globalPos);
    const int to = m_listLayout->indexOf(m_drag.placeholder);
    const qsizetype from = m_drag.from;
    delete m_drag.placeholder;
    m_drag = {};
    // The row takes the slot the gap leaves.
    m_listLayout->insertWidget(to, row);
    row->setLifted(false);
    // A move down counts the slot before the row is taken out: from 0 to 2 is reported as new
    // index 3.
    if (to != from)
        Q_EMIT reorderRequested(m_records, from, to > from ? to + 1 : to);
}

void TaskSection::moveByKeyboard(TaskRow *row, int delta)
{
    const qsizetype from = indexOf(row->id());
    const qsizetype to = from + delta;
    // Example: delta -1 on the first row gives -1 and is ignored; so is any move during a drag.
    if (from < 0 || to < 0 || to >= m_records.size() || m_drag.row)
        return;
    // The redraw after the reorder reveals this row.
    m_followId = row->id();
    Q_EMIT reorderRequested(m_records, from, delta > 0 ? to + 1 : to);
}

} // namespace quorvel
