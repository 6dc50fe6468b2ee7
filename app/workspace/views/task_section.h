#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include "database/records.h"

class QFrame;
class QLabel;
class QVBoxLayout;

namespace quorvel {

class TaskRow;
class TaskRowButton;
class ThemeProvider;

// One titled list of the day view ("TODAY" or "BLOCKERS"): a header with its "+" button,
// then the rows, or a box with the empty text. Rows are kept by id across redraws, and
// dragged by their handles within this section only.
class TaskSection final : public QWidget {
    Q_OBJECT
public:
    TaskSection(const QString &title, const ThemeProvider &theme, QWidget *parent = nullptr);

    // Called once for each row made, to bind its requests.
    void setRowBinder(std::function<void(TaskRow *)> bind) { m_bindRow = std::move(bind); }
    // Decides whether a row that leaves the section writes its held-back title first.
    void setStillExists(std::function<bool(const QString &id)> exists) { m_stillExists = std::move(exists); }

    void setEmptyText(const QString &text);
    // The section's records in order: rows whose id stays are given new inputs, new ids get
    // new rows, and the rows of ids gone are written (if they still exist) and dropped.
    void setRecords(QList<TasksTableData> records, const std::optional<QString> &focusTaskId);
    // Drops every row, writing what they hold back first.
    void clear();
    // Writes every held-back title now.
    void flushPendingSaves();

    const QString &title() const { return m_title; }
    const QList<TasksTableData> &records() const { return m_records; }
    // Rows in their shown order.
    QList<TaskRow *> rows() const;
    TaskRow *row(const QString &id) const { return m_rows.value(id); }
    TaskRowButton *addButton() const { return m_add; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QFrame *emptyBox() const { return m_emptyBox; }
    QLabel *emptyLabel() const { return m_emptyLabel; }
    bool isDragging() const { return m_drag.row != nullptr; }

Q_SIGNALS:
    void addRequested();
    // The records at the moment of the drop and indices as a drag reports them.
    void reorderRequested(const QList<TasksTableData> &items, qsizetype oldIndex, qsizetype newIndex);
    // A row the program gave the caret or the highlight, or moved by the keyboard: the view
    // brings it into sight.
    void revealRequested(TaskRow *row);

private:
    TaskRow *makeRow(const TasksTableData &record, bool focusTarget);
    // Writes what the row held back (if its item still exists), then keeps it to show another
    // item, or drops it when it cannot be reused.
    void releaseRow(TaskRow *row, QList<TaskRow *> &freed);
    void dropRow(TaskRow *row);
    TaskRow *rowFor(const TasksTableData &record, qsizetype position, bool focusTarget,
                    QList<TaskRow *> &freed);
    void placeRows();
    void chainRows();
    void dragPressed(TaskRow *row, const QPoint &globalPos);
    void dragMoved(TaskRow *row, const QPoint &globalPos);
    void dragReleased(TaskRow *row, const QPoint &globalPos);
    void moveByKeyboard(TaskRow *row, int delta);
    qsizetype indexOf(const QString &id) const;

    const ThemeProvider &m_theme;
    QString m_title;
    QLabel *m_titleLabel;
    TaskRowButton *m_add;
    QFrame *m_emptyBox;
    QLabel *m_emptyLabel;
    QWidget *m_list;
    QVBoxLayout *m_listLayout;
    QList<TasksTableData> m_records;
    QHash<QString, TaskRow *> m_rows;
    // Hidden rows kept to show the next day's items: making a row costs far more than
    // filling one. At most `maxSpareRows`.
    QList<TaskRow *> m_spare;
    static constexpr qsizetype maxSpareRows = 64;
    // The focus chain follows the rows only after rows were added, moved or given new parts.
    bool m_chainStale = true;
    int m_partsChained = 0;
    std::function<void(TaskRow *)> m_bindRow;
    std::function<bool(const QString &)> m_stillExists;
    // The focus target already brought into sight, and a row moved by the keyboard to follow.
    QString m_revealedTarget;
    QString m_followId;

    struct Drag {
        QPointer<TaskRow> row;
        qsizetype from = -1;
        int grabY = 0;
        QWidget *placeholder = nullptr;
    } m_drag;
};

} // namespace quorvel
