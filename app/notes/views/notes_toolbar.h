#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QComboBox;

namespace quorvel {

class GlyphToolButton;
class RichTextEditor;
struct NotesFormatState;
class ThemeProvider;

// The notes editor's formatting toolbar, on a strip of the lowest surface colour, in six
// groups: inline marks, the heading choice, lists and code block, quote, link, undo and
// redo. Each toggle shows whether the selection (or the caret) has its format.
class NotesToolbar final : public QWidget {
    Q_OBJECT
public:
    // The heading choice's entries, level 0 to 6.
    static const QStringList headingChoices;

    NotesToolbar(RichTextEditor &editor, const ThemeProvider &theme, QWidget *parent = nullptr);

Q_SIGNALS:
    // The link button: the sheet asks for an address.
    void linkRequested();

private:
    GlyphToolButton *addButton(const char *objectName, const QString &toolTip, const QStringList &icons,
                               bool checkable);
    // Runs `act` when the button is flipped away from what `shown` reads in the editor.
    void actOnToggle(GlyphToolButton *button, std::function<bool(const NotesFormatState &)> shown,
                     std::function<void()> act);
    void addSeparator();
    void refresh();

    RichTextEditor &m_editor;
    const ThemeProvider &m_theme;
    QList<QPair<QString, GlyphToolButton *>> m_inline;
    QList<QPair<QString, GlyphToolButton *>> m_blocks;
    QComboBox *m_heading = nullptr;
    GlyphToolButton *m_link = nullptr;
    GlyphToolButton *m_undo = nullptr;
    GlyphToolButton *m_redo = nullptr;
};

} // namespace quorvel
