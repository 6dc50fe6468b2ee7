#pragma once

#include <QFrame>
#include <QPointer>
#include <QTimer>

#include "database/records.h"

class QGraphicsOpacityEffect;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPropertyAnimation;
class QToolButton;

namespace quorvel {

class RichNotesPreview;
class TaskRowButton;
class ThemeProvider;

// One task or blocker of a day section: completion, the title edited in place, the carried
// link, the notes preview and the actions at its end. It only shows and reports: its
// section hands every request to the workspace.
class TaskRow final : public QFrame {
    Q_OBJECT
public:
    static constexpr int saveDelayMs = 350;
    static constexpr int fadeMs = 120;

    TaskRow(const TasksTableData &task, bool isFocusTarget, const ThemeProvider &theme,
            QWidget *parent = nullptr);
    ~TaskRow() override;

    const QString &id() const { return m_task.id; }
    const TasksTableData &task() const { return m_task; }
    qsizetype position() const { return m_position; }

    // New inputs on a redraw of the section: the record, its place, whether it is the focus
    // target. Text being edited (focused, or waiting for its save) is never replaced.
    void setInputs(const TasksTableData &task, qsizetype position, bool isFocusTarget);
    // Shows another item, as a row made for it would: nothing of the previous one stays
    // (held-back title, caret, undo history, mark). The caller writes what it held first.
    void reuseFor(const TasksTableData &task, qsizetype position, bool isFocusTarget);
    // The controls Tab reaches, in their order: the title line, the actions, then the parts
    // below the title.
    QList<QWidget *> tabStops() const;
    // Counts the parts made after the row (carried link, notes panel): each one joins the
    // focus chain at its end until its section places it.
    int partsMade() const { return m_partsMade; }
    // The store refused this row's title or notes; shown until they are saved.
    void setUnsaved(bool unsaved);
    // Writes a title still waiting for its delay now; true when there was one.
    bool flushPendingSave();
    // Lets a title still waiting for its delay go, for an item that no longer exists.
    void dropPendingSave() { m_saveTimer.stop(); }
    // Drawn lifted while dragged.
    void setLifted(bool lifted);

    bool isHighlighted() const;
    bool actionsShown() const { return m_actionsShown; }
    bool isSavePending() const { return m_saveTimer.isActive(); }
    bool isCarried() const;

    QLineEdit *titleField() const { return m_title; }
    TaskRowButton *completionButton() const { return m_complete; }
    // Null until the row is first shown as carried.
    QToolButton *carriedLink() const { return m_carried; }
    // Null until the row first has notes.
    QWidget *notesPanel() const { return m_notesPanel; }
    RichNotesPreview *notesPreview() const { return m_preview; }
    TaskRowButton *openNotesButton() const { return m_openNotes; }
    QWidget *actions() const { return m_actions; }
    QToolButton *dragHandle() const { return m_handle; }
    TaskRowButton *notesButton() const { return m_notesButton; }
    TaskRowButton *deleteButton() const { return m_delete; }
    // Null until the row is first marked.
    QLabel *unsavedMark() const { return m_unsaved; }
    const QTimer &saveTimer() const { return m_saveTimer; }
    // The context menu, built for `globalPos` and shown; entries carry "notes" and "delete".
    QMenu *openContextMenu(const QPoint &globalPos);

Q_SIGNALS:
    void selectRequested(const QString &id);
    void toggleRequested(const TasksTableData &task);
    void titleChanged(const TasksTableData &task, const QString &title);
    void titleSubmitted(const TasksTableData &task);
    void editNotesRequested(const TasksTableData &task);
    void deleteRequested(const TasksTableData &task);
    void goToDateRequested(const QDateTime &date);
    // The drag handle: pressed, moved and released, in global coordinates.
    void dragPressed(TaskRow *row, const QPoint &globalPos);
    void dragMoved(TaskRow *row, const QPoint &globalPos);
    void dragReleased(TaskRow *row, const QPoint &globalPos);
    // Alt+Up (-1) or Alt+Down (+1) on the focused row.
    void moveRequested(TaskRow *row, int delta);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void buildNotesPanel(QWidget *column);
    void buildCarriedLink();
    void restyleCarriedLink();
    void showTitle(const QString &title);
    void showRecord();
    void showCompletion();
    void showNotes();
    void handleFocusChange();
    void requestTitleFocus();
    void updateActions();
    void restyle();

    const ThemeProvider &m_theme;
    TasksTableData m_task;
    qsizetype m_position = 0;
    bool m_focusTarget = false;
    bool m_hovered = false;
    bool m_lifted = false;
    bool m_actionsShown = false;
    bool m_shownCompleted = false;

    TaskRowButton *m_complete;
    QLineEdit *m_title;
    QLabel *m_unsaved = nullptr;
    QHBoxLayout *m_titleLine;
    QToolButton *m_carried = nullptr;
    QWidget *m_column;
    QWidget *m_notesPanel = nullptr;
    QLabel *m_notesHeading = nullptr;
    RichNotesPreview *m_preview = nullptr;
    TaskRowButton *m_openNotes = nullptr;
    QWidget *m_actions;
    QToolButton *m_handle;
    TaskRowButton *m_notesButton;
    TaskRowButton *m_delete;
    QGraphicsOpacityEffect *m_actionsOpacity;
    QPointer<QPropertyAnimation> m_fade;
    QTimer m_saveTimer;
    bool m_dragging = false;
    int m_partsMade = 0;
};

} // namespace quorvel
