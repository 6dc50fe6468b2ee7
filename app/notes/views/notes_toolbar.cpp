/*
 * Builds the notes editor's formatting toolbar and keeps it in step with the editor. Toggle
 * buttons act through actOnToggle, which calls the editor only when a flip differs from the
 * editor's formatState. The editor's formatStateChanged signal and every toggle action end in
 * refresh, which rewrites all checked states from formatState. The heading combo, undo and redo
 * are wired directly. The link button only emits linkRequested, leaving the address to whoever
 * listens.
 */
#include "notes/views/notes_toolbar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>

#include <utility>

#include "notes/notes_attributes.h"
#include "notes/views/rich_text_editor.h"
#include "settings/icons.h"
#include "settings/theme_provider.h"
#include "ui/glyph_tool_button.h"
#include "ui/style.h"

namespace quorvel {

namespace {

// A thin upright line between two groups of the toolbar.
class GroupSeparator final : public QWidget {
public:
    GroupSeparator(const ThemeProvider &theme, QWidget *parent)
        : QWidget(parent)
        , m_theme(theme)
    {
        // The widget is 9 pixels wide, so the 1 px line drawn at width() / 2 sits at x = 4 with 4
        // pixels on each side.
        setFixedSize(9, 20);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(width() / 2, 0, 1, height()), m_theme.current().scheme.divider);
    }

private:
    const ThemeProvider &m_theme;
};

// The first icon the font has; the font's versions differ in what they hold.
QString firstIcon(const QStringList &names)
{
    for (const QString &name : names) {
        if (icons::has(name))
            return name;
    }
    // The list must not be empty: when the font has none of the names, the first name is still
    // returned.
    return names.front();
}

} // namespace

// Each entry's index is the heading level it sets, which lets the combo's activated index go
// straight to setHeading.
const QStringList NotesToolbar::headingChoices = {
    QStringLiteral("Normal"),    QStringLiteral("Heading 1"), QStringLiteral("Heading 2"),
    QStringLiteral("Heading 3"), QStringLiteral("Heading 4"), QStringLiteral("Heading 5"),
    QStringLiteral("Heading 6"),
};

NotesToolbar::NotesToolbar(RichTextEditor &editor, const ThemeProvider &theme, QWidget *parent)
    : QWidget(parent)
    , m_editor(editor)
    , m_theme(theme)
{
    setObjectName(QStringLiteral("notesToolbar"));
    setSurfaceRole(this, SurfaceRole::lowest);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(2);

    using namespace notes_keys;
    const struct {
        QStringView key;
        const char *name;
        const char *tip;
        QStringList icons;
    } marks[] = {
        {bold, "notesBold", "Bold", {QStringLiteral("format_bold")}},
        {italic, "notesItalic", "Italic", {QStringLiteral("format_italic")}},
        {underline, "notesUnderline", "Underline", {QStringLiteral("format_underlined")}},
        {strike, "notesStrikethrough", "Strikethrough", {QStringLiteral("strikethrough_s")}},
        {code, "notesInlineCode", "Inline code", {QStringLiteral("code")}},
    };
    for (const auto &mark : marks) {
        GlyphToolButton *button = addButton(mark.name, QString::fromLatin1(mark.tip), mark.icons, true);
        // The key is copied into a QString that each lambda owns, and it is recorded in m_inline
        // so refresh can set the button.
        const QString key = mark.key.toString();
        actOnToggle(
            button, [this, key](const NotesFormatState &state) { return state.inlineFlags.contains(key); },
            [this, key] { m_editor.toggleInline(key); });
        m_inline.append({key, button});
    }
    addSeparator();

    m_heading = new QComboBox(this);
    m_heading->setObjectName(QStringLiteral("notesHeading"));
    m_heading->setToolTip(QStringLiteral("Heading"));
    m_heading->setAccessibleName(QStringLiteral("Heading"));
    m_heading->addItems(headingChoices);
    m_heading->setFocusPolicy(Qt::StrongFocus);
    // activated fires only on a user's choice, so refresh's setCurrentIndex never sends a level
    // back to the editor. After a choice, the keyboard focus returns to the editor.
    connect(m_heading, &QComboBox::activated, this, [this](int level) {
        m_editor.setHeading(level);
        m_editor.setFocus(Qt::OtherFocusReason);
    });
    layout->addWidget(m_heading);
    addSeparator();

    using namespace notes_blocks;
    const struct {
        QStringView kind;
        const char *name;
        const char *tip;
        QStringList icons;
    } blocks[] = {
        {numbered, "notesNumberedList", "Numbered list", {QStringLiteral("format_list_numbered")}},
        {bulleted, "notesBulletedList", "Bulleted list", {QStringLiteral("format_list_bulleted")}},
        {checklist,
         "notesChecklist",
         "Checklist",
         {QStringLiteral("checklist"), QStringLiteral("check_box")}},
        {notes_blocks::code,
         "notesCodeBlock",
         "Code block",
         {QStringLiteral("integration_instructions"), QStringLiteral("data_object"),
          QStringLiteral("terminal"), QStringLiteral("code")}},
        {quote, "notesQuote", "Quote", {QStringLiteral("format_quote")}},
    };
    for (const auto &block : blocks) {
        // A separator goes before the quote, making it a group of its own after the lists and code
        // block.
        if (block.kind == quote)
            addSeparator();
        GlyphToolButton *button = addButton(block.name, QString::fromLatin1(block.tip), block.icons, true);
        const QString kind = block.kind.toString();
        actOnToggle(
            button, [kind](const NotesFormatState &state) { return state.block == kind; },
            [this, kind] { m_editor.toggleBlock(kind); });
        m_blocks.append({kind, button});
    }
    addSeparator();

    // The button is checked while the caret or selection is on a link. A flip only asks for an
    // address, and the refresh right after sets the check back to what the editor holds.
    m_link = addButton("notesLink", QStringLiteral("Link"), {QStringLiteral("link")}, true);
    actOnToggle(
        m_link, [](const NotesFormatState &state) { return !state.link.isEmpty(); },
        [this] { Q_EMIT linkRequested(); });
    addSeparator();

    m_undo = addButton("notesUndo", QStringLiteral("Undo"), {QStringLiteral("undo")}, false);
    m_redo = addButton("notesRedo", QStringLiteral("Redo"), {QStringLiteral("redo")}, false);
    connect(m_undo, &QToolButton::clicked, &m_editor, &QTextEdit::undo);
    connect(m_redo, &QToolButton::clicked, &m_editor, &QTextEdit::redo);
    layout->addStretch(1);

    connect(&m_editor, &RichTextEditor::formatStateChanged, this, &NotesToolbar::refresh);
    // Between refreshes, enablement follows the editor's own undo and redo signals.
    connect(&m_editor, &QTextEdit::undoAvailable, m_undo, &QWidget::setEnabled);
    connect(&m_editor, &QTextEdit::redoAvailable, m_redo, &QWidget::setEnabled);
    // Brings every control to the editor's state at construction.
    refresh();
}

GlyphToolButton *NotesToolbar::addButton(const char *objectName, const QString &toolTip,
                                         const QStringList &icons, bool checkable)
{
    // This relies on the layout set in the constructor. Each button is appended after all earlier
    // ones, so the call order gives the toolbar's order.
    auto *button = new GlyphToolButton(firstIcon(icons), toolTip, m_theme, this);
    button->setObjectName(QLatin1String(objectName));
    button->setCheckable(checkable);
    // Reached by Tab; a click leaves the keyboard focus in the editor.
    button->setFocusPolicy(Qt::TabFocus);
    layout()->addWidget(button);
    return button;
}

void NotesToolbar::actOnToggle(GlyphToolButton *button, std::function<bool(const NotesFormatState &)> shown,
                               std::function<void()> act)
{
    // Not on clicked: a screen reader's toggle flips the button without a click. A flip to
    // what the editor already has is the toolbar's own refresh, and does nothing.
    connect(button, &QToolButton::toggled, this,
            [this, shown = std::move(shown), act = std::move(act)](bool on) {
                // setChecked in refresh emits toggled again; by then the button matches the
                // editor, so this returns and the refresh does not loop.
                if (on == shown(m_editor.formatState()))
                    return;
                act();
                // An action that changed nothing leaves no stale mark.
                refresh();
            });
}

void NotesToolbar::addSeparator()
{
    layout()->addWidget(new GroupSeparator(m_theme, this));
}

void NotesToolbar::refresh()
{
    const NotesFormatState state = m_editor.formatState();
    for (const auto &[key, button] : std::as_const(m_inline))
        button->setChecked(state.inlineFlags.contains(key));
    for (const auto &[kind, button] : std::as_const(m_blocks))
        button->setChecked(state.block == kind);
    // The heading is clamped to the combo's seven entries.
    m_heading->setCurrentIndex(std::clamp(state.heading, 0, 6));
    m_link->setChecked(!state.link.isEmpty());
    m_undo->setEnabled(m_editor.document()->isUndoAvailable());
    m_redo->setEnabled(m_editor.document()->isRedoAvailable());
}

} // namespace quorvel
