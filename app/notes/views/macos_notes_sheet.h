#pragma once

#include <QCoro/QCoroTask>

#include <QString>

#include <memory>
#include <optional>

#include "notes/rich_notes_result.h"
#include "ui/sheet_frame.h"

namespace quorvel {

class NotesToolbar;
class RichTextEditor;

namespace toolkit {
class UrlOpener;
}

// The sheet in which the user writes the notes of one task: a header, the formatting
// toolbar, the editor, and "Cancel" / "Save notes". Saving (also Ctrl+S) closes it with the
// document as JSON and as trimmed Markdown; any other way out gives nothing. It never
// touches the store.
class MacosNotesSheet final : public SheetFrame {
    Q_OBJECT
public:
    // Opens the sheet over the window of `anchor` for the task's stored notes (Markdown,
    // empty when none) and rich notes (JSON, or none); a JSON that cannot be read opens
    // from the Markdown, silently. The theme and the URL opener must outlive the sheet.
    static QCoro::Task<std::optional<RichNotesResult>> open(QWidget *anchor, const QString &notes,
                                                            const std::optional<QString> &richNotes,
                                                            const ThemeProvider &theme,
                                                            toolkit::UrlOpener &urls);

    MacosNotesSheet(QWidget *anchor, const QString &notes, const std::optional<QString> &richNotes,
                    const ThemeProvider &theme, toolkit::UrlOpener &urls,
                    std::shared_ptr<std::optional<RichNotesResult>> result);

    RichTextEditor *editor() const { return m_editor; }

    // Builds the result from the current document and closes the sheet with it.
    void save();

private:
    void askLink();
    void chainTabOrder(QWidget *close, QWidget *cancel, QWidget *save);

    RichTextEditor *m_editor;
    NotesToolbar *m_toolbar;
    std::shared_ptr<std::optional<RichNotesResult>> m_result;
};

} // namespace quorvel
