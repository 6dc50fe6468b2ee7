#pragma once

#include <QSyntaxHighlighter>

namespace quorvel {

class ThemeProvider;

// Draws the notes document from its attributes: the document's own formats hold only the
// attributes (notes/notes_text_document.h), and every look (bold, headings, code, links,
// colours, ticked items) is laid over them here, from the theme, outside the undo history.
class NotesHighlighter final : public QSyntaxHighlighter {
    Q_OBJECT
public:
    NotesHighlighter(QTextDocument *document, const ThemeProvider &theme);

    // Pixel size of the text of a heading level (0: body text) over body text of this size.
    static int textPixelSize(int headingLevel, int bodyPixelSize);

protected:
    void highlightBlock(const QString &text) override;

private:
    const ThemeProvider &m_theme;
};

} // namespace quorvel
