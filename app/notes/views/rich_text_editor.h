#pragma once

#include <QTextEdit>

#include "notes/notes_document.h"
#include "notes/notes_text_edits.h"

namespace quorvel {

class NotesHighlighter;
class NotesTextObjects;
class ThemeProvider;

namespace toolkit {
class UrlOpener;
}

// The notes editor: a QTextEdit over the notes document (notes/notes_text_document.h). It
// types with the typing rules, toggles checklist items by click and by Ctrl+Return, draws
// list markers, quote bars and code backgrounds, copies and pastes with the attributes,
// and opens links (Ctrl+click, or "Open Link" in its menu) with the system's handler.
class RichTextEditor final : public QTextEdit {
    Q_OBJECT
public:
    // The theme and the URL opener must outlive the editor.
    RichTextEditor(const ThemeProvider &theme, toolkit::UrlOpener &urls, QWidget *parent = nullptr);
    ~RichTextEditor() override;

    // The MIME type of copied notes: their JSON form.
    static constexpr char notesMimeType[] = "application/x-quorvel-notes+json";

    // Replaces the content and the undo history.
    void setNotesDocument(const NotesDocument &document);
    NotesDocument notesDocument() const;

    NotesFormatState formatState() const;
    // The toolbar's edits, on the selection or at the caret.
    void toggleInline(QStringView key);
    void setHeading(int level);
    void toggleBlock(QStringView kind);
    void toggleChecked();
    // Links the selection, or the whole link the caret stands in; without either, inserts
    // the address as linked text. An empty address takes the link off.
    void setLink(const QString &address);
    // The link address at a point of the viewport; empty when none.
    QString linkAt(const QPoint &viewportPoint) const;
    // Where the checkbox of a checklist line is drawn, in viewport coordinates; empty
    // when the line is not a checklist line.
    QRect checkboxRect(const QTextBlock &block) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    // The state the toolbar shows may have changed.
    void formatStateChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    template<class Edit> void edit(Edit change);
    // Web and mail links open; any other shows its target at `globalPos` and opens nothing.
    void openLink(const QString &link, QPoint globalPos);
    void restyle();
    void paintBlockBackgrounds();
    void paintMarkers();

    const ThemeProvider &m_theme;
    toolkit::UrlOpener &m_urls;
    NotesHighlighter *m_highlighter;
    NotesTextObjects *m_objects;
    // The link a Ctrl+press went down on; it opens if the release comes on it too.
    QString m_pressedLink;
};

} // namespace quorvel
