/*
 * Shows one task as an editable row: a completion toggle, an inline title field, and drag-handle,
 * notes and delete buttons that fade in on hover or focus. A carried-from link, a notes panel and
 * a "Not saved" mark are made only when first needed. The row writes nothing itself: each change
 * leaves as a signal carrying the task record, and the owner passes records back through setInputs
 * after a reload, or through reuseFor when the row is recycled for another task. Title typing is
 * held back by m_saveTimer and flushed before a delete or a menu choice. An event filter on the
 * child controls drives focus styling, selection and dragging by the handle.
 */
#include "workspace/views/task_row.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPropertyAnimation>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "database/date_key.h"
#include "notes/views/rich_notes_preview.h"
#include "settings/icons.h"
#include "settings/theme_provider.h"
#include "ui/motion.h"
#include "ui/style.h"
#include "workspace/views/task_row_button.h"

namespace quorvel {

namespace {
constexpr int rowRadius = 7;
constexpr int liftMs = 200;

// Absent notes become an empty string, and an empty string counts as "no notes" everywhere in this
// file.
QString notesTextOf(const TasksTableData &task)
{
    return task.notes.value_or(QString());
}

// A fixed English (US) locale keeps the wording independent of the system locale; "d MMM yyyy"
// gives the day without a leading zero, an abbreviated month and a four-digit year.
QString carriedText(const QString &dateCreated)
{
    return QStringLiteral("Carried from ") +
           QLocale(QLocale::English, QLocale::UnitedStates)
               .toString(dateOfKey(dateCreated), QStringLiteral("d MMM yyyy"));
}
} // namespace

TaskRow::TaskRow(const TasksTableData &task, bool isFocusTarget, const ThemeProvider &theme, QWidget *parent)
    : QFrame(parent)
    , m_theme(theme)
    , m_task(task)
    , m_focusTarget(isFocusTarget)
    , m_shownCompleted(task.isCompleted)
{
    setObjectName(QStringLiteral("taskRow"));
    setAttribute(Qt::WA_Hover);
    // The frame itself never holds focus; focus lives in its controls, which the filter watches.
    setFocusPolicy(Qt::NoFocus);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 4, 4);
    layout->setSpacing(6);

    m_complete = new TaskRowButton(QStringLiteral("radio_button_unchecked"), QString(), theme, this);
    m_complete->setObjectName(QStringLiteral("completeButton"));
    m_complete->setGlyphSize(20);
    m_complete->setFixedSize(30, 30);
    layout->addWidget(m_complete, 0, Qt::AlignTop);
    connect(m_complete, &QToolButton::clicked, this, [this] {
        // Shown flipped at once; the reload after the write settles it.
        m_shownCompleted = !m_shownCompleted;
        showCompletion();
        // m_task is untouched by the click, so the emitted record still carries the stored
        // completion state.
        Q_EMIT toggleRequested(m_task);
    });

    auto *column = new QWidget(this);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(2);
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    m_title = new QLineEdit(column);
    m_title->setObjectName(QStringLiteral("titleField"));
    m_title->setFrame(false);
    // Text on the row itself: no box around it, whatever the theme gives fields.
    m_title->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0 2px; }"));
    m_title->setPlaceholderText(QStringLiteral("Describe the task\u2026"));
    m_title->setAccessibleName(QStringLiteral("Task title"));
    m_title->setMinimumHeight(30);
    // Hides the macOS focus rectangle, which would otherwise draw a box around the borderless
    // field.
    m_title->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_title->installEventFilter(this);
    titleLine->addWidget(m_title, 1);
    m_titleLine = titleLine;
    columnLayout->addLayout(titleLine);

    m_column = column;
    layout->addWidget(column, 1);

    m_actions = new QWidget(this);
    m_actions->setObjectName(QStringLiteral("rowActions"));
    auto *actions = new QHBoxLayout(m_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(0);
    m_handle = new QToolButton(m_actions);
    m_handle->setObjectName(QStringLiteral("dragHandle"));
    m_handle->setAutoRaise(true);
    m_handle->setFixedSize(32, 40);
    m_handle->setCursor(Qt::OpenHandCursor);
    m_handle->setFocusPolicy(Qt::TabFocus);
    m_handle->setAccessibleName(QStringLiteral("Reorder task"));
    m_handle->setAccessibleDescription(QStringLiteral("Drag to move, or press Alt+Up or Alt+Down"));
    m_handle->setToolTip(QStringLiteral("Reorder task (Alt+Up, Alt+Down)"));
    m_handle->installEventFilter(this);
    actions->addWidget(m_handle, 0, Qt::AlignVCenter);
    m_notesButton = new TaskRowButton(QStringLiteral("sticky_note_2"), QString(), theme, m_actions);
    m_notesButton->setObjectName(QStringLiteral("notesButton"));
    actions->addWidget(m_notesButton, 0, Qt::AlignVCenter);
    connect(m_notesButton, &QToolButton::clicked, this, [this] { Q_EMIT editNotesRequested(m_task); });
    m_delete = new TaskRowButton(QStringLiteral("delete"), QStringLiteral("Delete task"), theme, m_actions);
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    m_delete->setTint(TaskRowButton::Tint::error);
    actions->addWidget(m_delete, 0, Qt::AlignVCenter);
    connect(m_delete, &QToolButton::clicked, this, [this] {
        // The title typed a moment ago goes first, so the deletion (and its Undo) holds it.
        flushPendingSave();
        Q_EMIT deleteRequested(m_task);
    });
    layout->addWidget(m_actions, 0, Qt::AlignTop);

    // The actions start fully transparent and ignore the mouse, so invisible buttons cannot be
    // clicked; updateActions always switches both together.
    m_actionsOpacity = new QGraphicsOpacityEffect(m_actions);
    m_actionsOpacity->setOpacity(0);
    m_actions->setGraphicsEffect(m_actionsOpacity);
    m_actions->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Focus moving in or out of any of these re-runs updateActions, so a control reached by Tab
    // reveals the actions.
    for (QWidget *control : {static_cast<QWidget *>(m_complete), static_cast<QWidget *>(m_handle),
                             static_cast<QWidget *>(m_notesButton), static_cast<QWidget *>(m_delete)})
        control->installEventFilter(this);

    // Each keystroke restarts the single-shot timer, so titleChanged goes out only after a pause
    // of saveDelayMs.
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(saveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, [this] { Q_EMIT titleChanged(m_task, m_title->text()); });
    // Typing only; a reload's setText starts nothing.
    connect(m_title, &QLineEdit::textEdited, this, [this] { m_saveTimer.start(); });
    // Return skips the wait: the pending timer stops, the text goes out at once, and
    // titleSubmitted follows, so a receiver already has the title when the submit arrives.
    connect(m_title, &QLineEdit::returnPressed, this, [this] {
        m_saveTimer.stop();
        Q_EMIT titleChanged(m_task, m_title->text());
        Q_EMIT titleSubmitted(m_task);
    });

    // Alt+Up asks to move by -1 and Alt+Down by +1; with the widget-with-children context they
    // work only while focus is inside this row.
    for (const auto &[key, delta] : {std::pair{QKeyCombination(Qt::AltModifier, Qt::Key_Up), -1},
                                     std::pair{QKeyCombination(Qt::AltModifier, Qt::Key_Down), 1}}) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this,
                [this, delta = delta] { Q_EMIT moveRequested(this, delta); });
    }

    // The whole title, however little of it the field shows.
    connect(m_title, &QLineEdit::textChanged, m_title, &QWidget::setToolTip);
    connect(&theme, &ThemeProvider::changed, this, &TaskRow::restyle);
    showTitle(task.title);
    showRecord();
    restyle();
    updateActions();
    // A new, still empty task picked as focus target gets the caret so the user can type at once.
    if (m_focusTarget && task.title.isEmpty())
        requestTitleFocus();
}

TaskRow::~TaskRow()
{
    // A stopped timer can no longer emit titleChanged for a row being destroyed.
    m_saveTimer.stop();
    // Children are destroyed in QObject's destructor, after TaskRow's own part is gone; removing
    // the filter keeps focus events from the dying field out of eventFilter.
    m_title->removeEventFilter(this);
}

void TaskRow::buildNotesPanel(QWidget *column)
{
    // Made on the first non-empty notes: most rows never need one.
    m_notesPanel = new QFrame(column);
    m_notesPanel->setObjectName(QStringLiteral("notesPanel"));
    auto *panel = new QHBoxLayout(m_notesPanel);
    panel->setContentsMargins(10, 8, 4, 8);
    panel->setSpacing(6);
    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    m_notesHeading = plainLabel(QStringLiteral("NOTES"), m_notesPanel);
    m_notesHeading->setObjectName(QStringLiteral("notesHeading"));
    setTextStyle(m_notesHeading, TextStyleId::sectionTitle);
    left->addWidget(m_notesHeading);
    // The preview starts with the notes the record holds at the moment the panel is built.
    m_preview = new RichNotesPreview(notesTextOf(m_task), m_theme, m_notesPanel);
    left->addWidget(m_preview);
    panel->addLayout(left, 1);
    m_openNotes = new TaskRowButton(QStringLiteral("open_in_new"), QStringLiteral("Open notes editor"),
                                    m_theme, m_notesPanel);
    m_openNotes->setObjectName(QStringLiteral("openNotesButton"));
    m_openNotes->installEventFilter(this);
    panel->addWidget(m_openNotes, 0, Qt::AlignTop);
    connect(m_openNotes, &QToolButton::clicked, this, [this] { Q_EMIT editNotesRequested(m_task); });
    connect(m_preview, &RichNotesPreview::doubleClicked, this, [this] { Q_EMIT editNotesRequested(m_task); });
    // Filtered so a double click anywhere on the panel opens the notes editor.
    m_notesPanel->installEventFilter(this);
    column->layout()->addWidget(m_notesPanel);
    ++m_partsMade;
}

void TaskRow::setInputs(const TasksTableData &task, qsizetype position, bool isFocusTarget)
{
    // Computed before m_focusTarget changes: only a false-to-true edge asks for focus, so repeated
    // reloads do not pull focus back again.
    const bool becameTarget = isFocusTarget && !m_focusTarget;
    // A reload hands every row its record again: only a changed one is drawn again.
    const bool same =
        task == m_task && isFocusTarget == m_focusTarget && m_shownCompleted == task.isCompleted;
    // The position is stored even on the early return, because reordering can change it without
    // changing the record.
    m_position = position;
    if (same && (m_title->hasFocus() || m_saveTimer.isActive() || m_title->text() == task.title))
        return;
    m_task = task;
    m_position = position;
    m_focusTarget = isFocusTarget;
    m_shownCompleted = task.isCompleted;
    if (becameTarget)
        requestTitleFocus();
    // Text being edited or waiting to be saved wins over the reload: a field showing "Buy milk"
    // with a pending save keeps that text against a reload still carrying "Buy", and the timer
    // sends it later.
    if (!m_title->hasFocus() && !m_saveTimer.isActive() && m_title->text() != task.title)
        showTitle(task.title);
    showRecord();
    updateActions();
    update();
}

// Drops all state tied to the previous task: its pending title is discarded unsent, and dragging
// and lift are cleared. Hover is read again because the recycled row may now sit under the
// pointer.
void TaskRow::reuseFor(const TasksTableData &task, qsizetype position, bool isFocusTarget)
{
    m_saveTimer.stop();
    m_dragging = false;
    setLifted(false);
    m_task = task;
    m_position = position;
    m_focusTarget = isFocusTarget;
    m_shownCompleted = task.isCompleted;
    m_hovered = underMouse();
    // Always set: it also drops the previous item's undo history.
    showTitle(task.title);
    // The mark belonged to the previous task, so it is hidden but kept for reuse.
    if (m_unsaved)
        m_unsaved->hide();
    showRecord();
    // A recycled preview would otherwise keep the scroll position of the previous task's notes.
    if (m_preview)
        m_preview->scrollToStart();
    updateActions();
    update();
    if (m_focusTarget && task.title.isEmpty())
        requestTitleFocus();
}

// Lists the row's controls in Tab order; the carried link and the open-notes button are appended
// once they exist.
QList<QWidget *> TaskRow::tabStops() const
{
    QList<QWidget *> stops{m_complete, m_title, m_handle, m_notesButton, m_delete};
    if (m_carried)
        stops << m_carried;
    if (m_openNotes)
        stops << m_openNotes;
    return stops;
}

void TaskRow::showRecord()
{
    showCompletion();
    const bool carried = isCarried();
    // The link is built the first time a carried task appears, and is then only shown or hidden.
    if (carried && !m_carried)
        buildCarriedLink();
    if (m_carried)
        m_carried->setVisible(carried);
    if (carried) {
        m_carried->setText(carriedText(m_task.dateCreated));
        m_carried->setAccessibleName(m_carried->text());
    }
    showNotes();
}

void TaskRow::showCompletion()
{
    m_complete->setIconName(m_shownCompleted ? QStringLiteral("check_circle")
                                             : QStringLiteral("radio_button_unchecked"));
    m_complete->setToolTipText(m_shownCompleted ? QStringLiteral("Mark open")
                                                : QStringLiteral("Mark complete"));
    m_complete->setTint(m_shownCompleted ? TaskRowButton::Tint::normal : TaskRowButton::Tint::secondary);
    QFont font = m_title->font();
    // The font is replaced only when the strike-out actually changes.
    if (font.strikeOut() != m_shownCompleted) {
        font.setStrikeOut(m_shownCompleted);
        m_title->setFont(font);
    }
}

void TaskRow::showNotes()
{
    const QString notes = notesTextOf(m_task);
    m_notesButton->setToolTipText(notes.isEmpty() ? QStringLiteral("Add notes")
                                                  : QStringLiteral("Edit notes"));
    if (!notes.isEmpty() && !m_notesPanel)
        buildNotesPanel(m_column);
    if (!m_notesPanel)
        return;
    // When the notes become empty the panel is hidden but kept, ready for the next notes.
    m_notesPanel->setVisible(!notes.isEmpty());
    if (!notes.isEmpty())
        m_preview->setNotes(notes);
}

bool TaskRow::isCarried() const
{
    // An unreadable or empty creation key never counts as carried; otherwise a task is carried
    // when it was created under a different day key than the one it is assigned to.
    return dateOfKey(m_task.dateCreated).isValid() && m_task.dateCreated != m_task.dateAssigned;
}

void TaskRow::setUnsaved(bool unsaved)
{
    // Clearing a mark that was never made does nothing, so the label exists only once a save has
    // failed.
    if (!unsaved && !m_unsaved)
        return;
    if (!m_unsaved) {
        m_unsaved = plainLabel(QStringLiteral("Not saved"), m_column);
        m_unsaved->setObjectName(QStringLiteral("notSavedMark"));
        m_unsaved->setToolTip(QStringLiteral("The store refused this change. It is kept here and written "
                                             "again after the next successful save."));
        m_unsaved->setAccessibleName(m_unsaved->text());
        setTextStyle(m_unsaved, TextStyleId::labelSmall);
        setTextRole(m_unsaved, TextRole::error);
        // The mark sits on the title line, to the right of the field.
        m_titleLine->addWidget(m_unsaved, 0, Qt::AlignVCenter);
    }
    m_unsaved->setVisible(unsaved);
}

void TaskRow::buildCarriedLink()
{
    m_carried = new QToolButton(m_column);
    m_carried->setObjectName(QStringLiteral("carriedLink"));
    m_carried->setToolTip(QStringLiteral("Go to original date"));
    m_carried->setAutoRaise(true);
    m_carried->setCursor(Qt::PointingHandCursor);
    m_carried->setFocusPolicy(Qt::TabFocus);
    m_carried->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The arrow follows the words.
    m_carried->setLayoutDirection(Qt::RightToLeft);
    m_carried->setIconSize({11, 11});
    m_carried->installEventFilter(this);
    // Index 1 puts the link straight under the title line and above any notes panel; AlignAbsolute
    // makes AlignLeft mean the physical left whatever the direction.
    static_cast<QVBoxLayout *>(m_column->layout())
        ->insertWidget(1, m_carried, 0, Qt::AlignLeft | Qt::AlignAbsolute);
    ++m_partsMade;
    connect(m_carried, &QToolButton::clicked, this, [this] {
        // The day is read from the current record at click time, so a recycled row jumps to its
        // new task's day, and only when that key parses.
        const QDate first = dateOfKey(m_task.dateCreated);
        if (first.isValid())
            Q_EMIT goToDateRequested(first.startOfDay());
    });
    restyleCarriedLink();
}

void TaskRow::restyleCarriedLink()
{
    if (!m_carried)
        return;
    const AppThemeData &theme = m_theme.current();
    // Called again from restyle, so the arrow takes the new theme's colour.
    m_carried->setIcon(
        TaskRowButton::cachedIcon(QStringLiteral("arrow_forward"), theme.scheme.onSurfaceVariant, 11));
    // 9.5 pixels in medium weight; the style sheet styles labels, not this button.
    QFont small = theme.text.labelSmall.font(m_carried->font());
    small.setPixelSize(10);
    small.setWeight(QFont::Medium);
    m_carried->setFont(small);
    QPalette palette = m_carried->palette();
    palette.setColor(QPalette::ButtonText, theme.scheme.onSurfaceVariant);
    m_carried->setPalette(palette);
}

void TaskRow::showTitle(const QString &title)
{
    m_title->setText(title);
    // setText leaves the caret at the end, which scrolls a long title to its tail.
    m_title->setCursorPosition(0);
}

bool TaskRow::flushPendingSave()
{
    // Reports whether a title was actually sent; with nothing pending it emits nothing and returns
    // false.
    if (!m_saveTimer.isActive())
        return false;
    m_saveTimer.stop();
    Q_EMIT titleChanged(m_task, m_title->text());
    return true;
}

bool TaskRow::isHighlighted() const
{
    // A row is highlighted when the owner picked it as focus target or while its title field has
    // focus.
    return m_focusTarget || m_title->hasFocus();
}

void TaskRow::requestTitleFocus()
{
    // Only for the item that asked: the row may show another one by then.
    QTimer::singleShot(0, this, [this, id = m_task.id] {
        // A hidden field cannot take focus, and the id check drops the request once the row shows
        // another task.
        if (m_task.id == id && m_title->isVisible()) {
            // Handed the caret to type on: after what is there.
            m_title->end(false);
            m_title->setFocus(Qt::OtherFocusReason);
        }
    });
}

void TaskRow::handleFocusChange()
{
    updateActions();
    update();
}

void TaskRow::updateActions()
{
    QWidget *focus = QApplication::focusWidget();
    // Keyboard focus anywhere in the row shows them too: a control reached by Tab is seen.
    const bool shown = m_hovered || isHighlighted() || m_lifted || (focus && isAncestorOf(focus));
    // An unchanged result returns before restarting any fade. When it changes, the mouse block
    // flips at once while the opacity follows.
    if (shown == m_actionsShown)
        return;
    m_actionsShown = shown;
    m_actions->setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    // No start value is set, so the new fade starts from the current opacity and a reversal
    // mid-fade continues from there.
    if (m_fade)
        m_fade->stop();
    const int duration = Motion::duration(fadeMs);
    if (duration == 0) {
        m_actionsOpacity->setOpacity(shown ? 1.0 : 0.0);
        return;
    }
    m_fade = new QPropertyAnimation(m_actionsOpacity, "opacity", this);
    m_fade->setDuration(duration);
    m_fade->setEndValue(shown ? 1.0 : 0.0);
    m_fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void TaskRow::setLifted(bool lifted)
{
    if (lifted == m_lifted)
        return;
    m_lifted = lifted;
    if (lifted) {
        auto *shadow = new QGraphicsDropShadowEffect(this);
        shadow->setOffset(0, 2);
        shadow->setColor(QColor(0, 0, 0, 70));
        shadow->setBlurRadius(0);
        // Setting a new effect replaces the old one; the blur animation is parented to the shadow,
        // so it goes with it.
        setGraphicsEffect(shadow);
        if (const int duration = Motion::duration(liftMs)) {
            auto *grow = new QPropertyAnimation(shadow, "blurRadius", shadow);
            grow->setDuration(duration);
            grow->setEndValue(12.0);
            grow->start(QAbstractAnimation::DeleteWhenStopped);
        } else {
            shadow->setBlurRadius(12);
        }
        m_handle->setCursor(Qt::ClosedHandCursor);
    } else {
        // Setting null removes the shadow; Qt deletes the removed effect.
        setGraphicsEffect(nullptr);
        m_handle->setCursor(Qt::OpenHandCursor);
    }
    // m_lifted counts in updateActions, so the actions stay shown while the row is dragged.
    updateActions();
    update();
}

void TaskRow::restyle()
{
    const AppThemeData &theme = m_theme.current();
    m_handle->setIcon(TaskRowButton::cachedIcon(QStringLiteral("menu"), theme.scheme.onSurfaceVariant, 18));
    m_handle->setIconSize({18, 18});
    restyleCarriedLink();
    update();
}

void TaskRow::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    const AppThemeData &theme = m_theme.current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts 1 px strokes on pixel centres so they stay sharp.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A lifted row gets an opaque surface fill so the rows behind it do not show through while it
    // is dragged.
    if (m_lifted) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.scheme.surface);
        painter.drawRoundedRect(box, rowRadius, rowRadius);
    }
    // The highlight uses the selected-row colour at half its alpha, with an outline at 60% alpha.
    if (isHighlighted()) {
        QColor tint = theme.selectedRowBackground();
        tint.setAlphaF(tint.alphaF() * 0.5);
        QColor border = theme.scheme.outlineVariant;
        border.setAlphaF(0.6);
        painter.setPen(QPen(border, 1));
        painter.setBrush(tint);
        painter.drawRoundedRect(box, rowRadius, rowRadius);
    }
    if (m_notesPanel && m_notesPanel->isVisible()) {
        // The panel's geometry is in the column's coordinates, so it is shifted by the column's
        // position to row coordinates.
        const QRectF panel = QRectF(m_notesPanel->geometry().translated(m_notesPanel->parentWidget()->pos()))
                                 .adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(theme.scheme.outlineVariant, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(panel, 8, 8);
    }
}

void TaskRow::enterEvent(QEnterEvent *event)
{
    QFrame::enterEvent(event);
    m_hovered = true;
    updateActions();
    update();
}

void TaskRow::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    m_hovered = false;
    updateActions();
    update();
}

QMenu *TaskRow::openContextMenu(const QPoint &globalPos)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("taskRowMenu"));
    // The menu frees itself once closed; popup() does not block, so the caller gets the pointer
    // while it is open.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *notes = menu->addAction(QStringLiteral("Open Notes\u2026"));
    notes->setData(QStringLiteral("notes"));
    menu->addSeparator();
    QAction *remove = menu->addAction(QStringLiteral("Delete"));
    remove->setData(QStringLiteral("delete"));
    // The row's inputs at the moment of the choice, not of the opening.
    connect(menu, &QMenu::triggered, this, [this](QAction *chosen) {
        const QString value = chosen->data().toString();
        // A pending title is sent first so the notes or delete request carries the latest text.
        flushPendingSave();
        if (value == QLatin1String("notes"))
            Q_EMIT editNotesRequested(m_task);
        else if (value == QLatin1String("delete"))
            Q_EMIT deleteRequested(m_task);
    });
    menu->popup(globalPos);
    return menu;
}

void TaskRow::contextMenuEvent(QContextMenuEvent *event)
{
    openContextMenu(event->globalPos());
    event->accept();
}

void TaskRow::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The same column-to-row translation as in paintEvent; a double click outside a visible panel
    // goes to QFrame.
    if (m_notesPanel && m_notesPanel->isVisible() &&
        m_notesPanel->geometry()
            .translated(m_notesPanel->parentWidget()->pos())
            .contains(event->position().toPoint())) {
        Q_EMIT editNotesRequested(m_task);
        return;
    }
    QFrame::mouseDoubleClickEvent(event);
}

bool TaskRow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (watched == m_title) {
            // Left for another control, the field shows the title's start again; a window or
            // a menu taking the focus for a while leaves the caret where it was.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (event->type() == QEvent::FocusOut && reason != Qt::ActiveWindowFocusReason &&
                reason != Qt::PopupFocusReason)
                m_title->setCursorPosition(0);
            // The title's focus also changes isHighlighted, so the row repaints as well as
            // updating its actions.
            handleFocusChange();
        } else {
            updateActions();
        }
        break;
    case QEvent::MouseButtonPress:
        if (watched == m_title) {
            // Not consumed, so the field still places the caret after asking to be selected.
            Q_EMIT selectRequested(m_task.id);
        } else if (watched == m_handle && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_dragging = true;
            Q_EMIT dragPressed(this, static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (watched == m_handle && m_dragging) {
            Q_EMIT dragMoved(this, static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == m_handle && m_dragging) {
            // The drag ends here, so later moves over the handle are no longer turned into
            // dragMoved.
            m_dragging = false;
            Q_EMIT dragReleased(this, static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        // Consumed so the panel's children do not also handle the double click.
        if (watched == m_notesPanel) {
            Q_EMIT editNotesRequested(m_task);
            return true;
        }
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace quorvel
