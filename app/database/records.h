/*
 * Plain value types for the app's table rows, and partial "companion" rows used to write only some
 * columns. The full structs mirror tasks_table, project_folders, standup_days and focus_sessions
 * column for column, with std::optional standing for a nullable column. The companions wrap each
 * field once more, so a write can tell a column left out from one set to NULL.
 * TasksTableCompanion::fromData turns a full row into a companion with every column present.
 */
#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <optional>

namespace quorvel {

// One row of tasks_table.
struct TasksTableData {
    QString id;
    QString title;
    QString dateCreated;
    QString dateAssigned;
    // Nullable column: std::nullopt is read and written as SQL NULL.
    std::optional<QString> dateWorkedOn;
    bool isCompleted = false;
    bool isLocked = false;
    bool isBlocker = false;
    std::optional<QString> notes;
    std::optional<QString> richNotes;
    // Rank within the task's day and blocker group; the schema rebuild numbers these from 0.
    qint64 priority = 0;
    // Never absent here, though the column falls back to 'work' when an insert leaves it out.
    QString projectId;

    // A copy with `title` and/or `priority` replaced; every other field kept.
    TasksTableData copyWith(std::optional<QString> newTitle = std::nullopt,
                            std::optional<qint64> newPriority = std::nullopt) const
    {
        TasksTableData copy = *this;
        if (newTitle)
            copy.title = *newTitle;
        if (newPriority)
            copy.priority = *newPriority;
        return copy;
    }

    friend bool operator==(const TasksTableData &, const TasksTableData &) = default;
};

struct ProjectFolder {
    QString id;
    QString name;
    QDateTime createdAt; // local date-time

    friend bool operator==(const ProjectFolder &, const ProjectFolder &) = default;
};

struct StandupDay {
    QString date;
    QDateTime createdAt; // local date-time

    friend bool operator==(const StandupDay &, const StandupDay &) = default;
};

struct FocusSession {
    QString id;
    QString date;
    qint64 seconds = 0;
    bool completed = false;

    friend bool operator==(const FocusSession &, const FocusSession &) = default;
};

// Partial rows. Each field is absent (std::nullopt, not written) or present; a present
// value of a nullable column is itself optional, where std::nullopt stands for SQL NULL.
template<typename T> using Field = std::optional<T>;
// For notes: std::nullopt leaves the column untouched, std::optional<QString>(std::nullopt) writes
// NULL, and std::optional<QString>("x") writes x.
template<typename T> using NullableField = std::optional<std::optional<T>>;

struct TasksTableCompanion {
    Field<QString> id;
    Field<QString> title;
    Field<QString> dateCreated;
    Field<QString> dateAssigned;
    NullableField<QString> dateWorkedOn;
    Field<bool> isCompleted;
    Field<bool> isLocked;
    Field<bool> isBlocker;
    NullableField<QString> notes;
    NullableField<QString> richNotes;
    Field<qint64> priority;
    Field<QString> projectId;

    // Every field present with the record's values: re-inserting gives the identical row.
    static TasksTableCompanion fromData(const TasksTableData &row)
    {
        TasksTableCompanion c;
        c.id = row.id;
        c.title = row.title;
        c.dateCreated = row.dateCreated;
        c.dateAssigned = row.dateAssigned;
        // A row with no dateWorkedOn still gives a present field holding std::nullopt, so
        // re-inserting writes NULL rather than leaving the column out.
        c.dateWorkedOn = row.dateWorkedOn;
        c.isCompleted = row.isCompleted;
        c.isLocked = row.isLocked;
        c.isBlocker = row.isBlocker;
        c.notes = row.notes;
        c.richNotes = row.richNotes;
        c.priority = row.priority;
        c.projectId = row.projectId;
        return c;
    }
};

struct ProjectFoldersCompanion {
    Field<QString> id;
    Field<QString> name;
    Field<QDateTime> createdAt;
};

struct StandupDaysCompanion {
    Field<QString> date;
    Field<QDateTime> createdAt;
};

struct FocusSessionsCompanion {
    Field<QString> id;
    Field<QString> date;
    Field<qint64> seconds;
    Field<bool> completed;
};

} // namespace quorvel

// Registers these types with Qt's meta-type system so they can be held in a QVariant.
Q_DECLARE_METATYPE(quorvel::TasksTableData)
Q_DECLARE_METATYPE(quorvel::ProjectFolder)
Q_DECLARE_METATYPE(quorvel::FocusSession)
