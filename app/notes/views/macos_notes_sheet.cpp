/*
 * open builds the notes sheet, loads the document that richNotesDocument chooses into the editor,
 * and returns a coroutine that resolves when the dialog closes. The shared result is filled by
 * save, from the button or the Save shortcut, and stays empty after Cancel or Close. A toolbar
 * link request starts a detached coroutine that asks a LinkPrompt, seeded with the current link
 * address, and applies the answer only if the sheet still exists. chainTabOrder sets the Tab order
 * from the top of the card to the bottom.
 */
#include "notes/views/macos_notes_sheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "notes/rich_notes.h"
#include "notes/views/link_prompt.h"
#include "notes/views/notes_toolbar.h"
#include "notes/views/rich_text_editor.h"
#include "quorvel/toolkit/async.h"
#include "ui/await_dialog.h"
#include "ui/glyph_tool_button.h"
#include "ui/style.h"

namespace quorvel {

namespace {

constexpr QSize maximumCardSize(760, 620);

QCoro::Task<std::optional<RichNotesResult>> resultOf(QDialog *sheet,
                                                     std::shared_ptr<std::optional<RichNotesResult>> result)
{
    co_await awaitDialog(sheet);
    // Read after the dialog finishes; empty unless save ran.
    co_return *result;
}

// Asks for the address over the sheet and links the selection with it, if the sheet is
// still open by then.
QCoro::Task<> linkSelection(QPointer<MacosNotesSheet> sheet, QString current, const ThemeProvider *theme)
{
    // The QPointer detects a sheet destroyed while the prompt was open; a cancelled prompt yields
    // no address and changes nothing.
    const std::optional<QString> address = co_await LinkPrompt::ask(sheet, current, *theme);
    if (!sheet || !address)
        co_return;
    sheet->editor()->setLink(*address);
    // Focus goes back to the text after the link is set.
    sheet->editor()->setFocus(Qt::OtherFocusReason);
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    setDivider(line);
    return line;
}

} // namespace

QCoro::Task<std::optional<RichNotesResult>> MacosNotesSheet::open(QWidget *anchor, const QString &notes,
                                                                  const std::optional<QString> &richNotes,
                                                                  const ThemeProvider &theme,
                                                                  toolkit::UrlOpener &urls)
{
    auto result = std::make_shared<std::optional<RichNotesResult>>();
    return resultOf(new MacosNotesSheet(anchor, notes, richNotes, theme, urls, result), result);
}

MacosNotesSheet::MacosNotesSheet(QWidget *anchor, const QString &notes,
                                 const std::optional<QString> &richNotes, const ThemeProvider &theme,
                                 toolkit::UrlOpener &urls,
                                 std::shared_ptr<std::optional<RichNotesResult>> result)
    : SheetFrame(anchor, theme, maximumCardSize, true)
    , m_editor(new RichTextEditor(theme, urls, card()))
    , m_toolbar(new NotesToolbar(*m_editor, theme, card()))
    , m_result(std::move(result))
{
    setObjectName(QStringLiteral("notesSheet"));
    setWindowTitle(QStringLiteral("Task notes"));
    setAccessibleName(QStringLiteral("Task notes"));

    auto *title = plainLabel(QStringLiteral("Task notes"), card());
    title->setObjectName(QStringLiteral("notesTitle"));
    setTextStyle(title, TextStyleId::titleMedium);
    setTextWeight(title, TextWeight::semibold);
    auto *saved = plainLabel(QStringLiteral("Saved locally"), card());
    saved->setObjectName(QStringLiteral("notesSavedLocally"));
    setTextStyle(saved, TextStyleId::labelMedium);
    setTextRole(saved, TextRole::secondary);
    auto *close = new GlyphToolButton(QStringLiteral("close"), QStringLiteral("Close"), theme, card());
    close->setObjectName(QStringLiteral("notesClose"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 12, 12, 10);
    header->addWidget(title, 1);
    header->addWidget(saved);
    header->addSpacing(6);
    header->addWidget(close);

    auto *cancel = new QPushButton(QStringLiteral("Cancel"), card());
    cancel->setObjectName(QStringLiteral("notesCancel"));
    cancel->setAutoDefault(false);
    auto *save = new QPushButton(QStringLiteral("Save notes"), card());
    save->setObjectName(QStringLiteral("notesSave"));
    // Neither footer button takes default status on focus.
    save->setAutoDefault(false);
    setButtonStyle(save, ButtonStyle::filled);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, &MacosNotesSheet::save);
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(20, 10, 20, 16);
    // The card's layout has no spacing, and a child layout would take that.
    footer->setSpacing(8);
    footer->addStretch(1);
    footer->addWidget(cancel);
    footer->addWidget(save);

    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(divider(card()));
    layout->addWidget(m_toolbar);
    layout->addWidget(divider(card()));
    layout->addWidget(m_editor, 1);
    layout->addWidget(divider(card()));
    layout->addLayout(footer);

    auto *saveShortcut = new QShortcut(QKeySequence::Save, this);
    // The shortcut and the Save button go through the same save, so both produce the same result.
    connect(saveShortcut, &QShortcut::activated, this, &MacosNotesSheet::save);
    connect(m_toolbar, &NotesToolbar::linkRequested, this, &MacosNotesSheet::askLink);

    // Loaded once all widgets exist; stored JSON wins over the Markdown notes when it can be read.
    m_editor->setNotesDocument(richNotesDocument(richNotes, notes));
    chainTabOrder(close, cancel, save);
    setInitialFocus(m_editor);
}

void MacosNotesSheet::chainTabOrder(QWidget *close, QWidget *cancel, QWidget *save)
{
    // Tab follows the card from the top: Close, the toolbar, the text, the footer. The editor
    // and its toolbar were made first, so they led the chain.
    QList<QWidget *> chain{close};
    // Walks the whole focus chain from the editor back round to it, keeping toolbar descendants
    // that accept Tab focus in their chain order.
    for (QWidget *w = m_editor->nextInFocusChain(); w != m_editor; w = w->nextInFocusChain()) {
        if (m_toolbar->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
            chain.append(w);
    }
    chain << m_editor << cancel << save;
    // Pairwise calls link each widget to the next, from Close through to Save.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void MacosNotesSheet::save()
{
    *m_result = richNotesResult(m_editor->notesDocument());
    accept();
}

void MacosNotesSheet::askLink()
{
    // Detached, so askLink returns at once; the current link address seeds the prompt, and the
    // theme pointer must stay valid until the prompt ends.
    toolkit::startDetached(linkSelection(this, m_editor->formatState().link, &theme()), "notes link");
}

} // namespace quorvel
