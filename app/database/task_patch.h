#pragma once

#include <QString>

#include <optional>

namespace quorvel {

// The fields updateTaskFields changes; absent ones keep their stored value. Call sites name
// what they change: {.isCompleted = !done}, {.notes = text, .richNotes = json}.
struct TaskPatch {
    // Explicit defaults: without them GCC 12 warns about every field a call site leaves out.
    std::optional<QString> title = std::nullopt;
    std::optional<QString> notes = std::nullopt;
    std::optional<QString> richNotes = std::nullopt;
    std::optional<bool> isCompleted = std::nullopt;

    bool isEmpty() const { return !title && !notes && !richNotes && !isCompleted; }
};

} // namespace quorvel
