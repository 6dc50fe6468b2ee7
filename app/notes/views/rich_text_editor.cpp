/*
 * Edits notes in a QTextEdit whose QTextDocument holds the notes model. setNotesDocument and
 * notesDocument convert between NotesDocument and that document. Every toolbar and typing change
 * goes through edit(), which runs the change on a copy of the caret cursor, writes it back,
 * scrolls to the caret and emits formatStateChanged. The key and mouse handlers send formatting
 * shortcuts, Return, printable text, checkbox clicks and Ctrl+click links into those edits or into
 * openLink. Painting runs in three passes: block backgrounds under the text, the base paint, then
 * list markers and checkboxes over it, each placed from a block's first line in viewport
 * coordinates. Copy and paste carry the notes as JSON under notesMimeType alongside plain text.
 */
#include "notes/views/rich_text_editor.h"

#include <QAbstractTextDocumentLayout>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolTip>
#include <QUrl>

#include <utility>

#include "notes/link_address.h"
#include "notes/notes_attributes.h"
#include "notes/notes_json.h"
#include "notes/notes_text_document.h"
#include "notes/views/inert_document.h"
#include "notes/views/notes_highlighter.h"
#include "notes/views/notes_text_objects.h"
#include "quorvel/toolkit/plugins.h"
#include "settings/color_math.h"
#include "settings/theme_provider.h"
#include "ui/style.h"

namespace quorvel {

namespace {

// Side of the square checkbox, in pixels; the click area, the hand cursor and the painted box all
// derive from it.
constexpr int checkboxSize = 14;
// Between a marker and the text it stands before.
constexpr int markerGap = 8;

// Takes the colour by value, so the caller's colour keeps its alpha; alpha runs from 0 to 1, e.g.
// 0.055 for the code background.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// The line's block attribute as a string. It is an empty string when the attribute is absent or
// holds another alternative, so such lines match none of the notes_blocks kinds the callers
// compare against.
QString blockKind(const QTextBlock &block)
{
    const NotesAttributes attributes = lineAttributesOf(block);
    const NotesAttributeValue *value = findAttribute(attributes, notes_keys::block);
    const QString *kind = value ? std::get_if<QString>(value) : nullptr;
    return kind ? *kind : QString();
}

// A line counts as ticked whenever the checked attribute is present; its value is never looked at.
bool isChecked(const QTextBlock &block)
{
    return findAttribute(lineAttributesOf(block), notes_keys::checked) != nullptr;
}

// Markers go to the right of the text when the block's format runs right-to-left, and to the left
// otherwise.
bool runsRightToLeft(const QTextBlock &block)
{
    return block.blockFormat().layoutDirection() == Qt::RightToLeft;
}

// The first line of a block in viewport coordinates: its left edge, width, top and height.
struct FirstLine {
    qreal x = 0;
    qreal width = 0;
    qreal top = 0;
    qreal height = 0;
    qreal ascent = 0;
};

// Adds the block layout's position and the line's own offset to the given offset. Callers pass the
// negated scroll values, so the result lands in viewport coordinates. Returns nothing when the
// block has no layout or no lines yet, and callers then skip the block.
std::optional<FirstLine> firstLine(const QTextBlock &block, QPointF offset)
{
    const QTextLayout *layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return std::nullopt;
    const QTextLine line = layout->lineAt(0);
    const QPointF origin = layout->position() + offset;
    return FirstLine{origin.x() + line.x(), line.width(), origin.y() + line.y(), line.height(),
                     line.ascent()};
}

// The plain text of copied notes: lines joined, embeds left out.
QString plainText(const NotesDocument &document)
{
    QStringList lines;
    for (const NotesLine &line : document.lines) {
        QString text;
        // A line's runs are appended with no separator, so they join back into one string.
        for (const NotesRun &run : line.runs)
            text += run.text;
        lines.append(text);
    }
    return lines.join(QLatin1Char('\n'));
}

// What a browser or a mail program puts on the clipboard as HTML only, as plain text; the
// markup's images and style sheets are not read.
QString textOfHtml(const QString &html)
{
    InertDocument document;
    document.setHtml(html);
    QString text = document.toPlainText();
    // toPlainText turns inline objects into U+FFFC; removing them keeps placeholder characters out
    // of the pasted text.
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}

} // namespace

// m_highlighter starts null and is created in the body only after the document's margins and text
// objects are set up.
RichTextEditor::RichTextEditor(const ThemeProvider &theme, toolkit::UrlOpener &urls, QWidget *parent)
    : QTextEdit(parent)
    , m_theme(theme)
    , m_urls(urls)
    , m_highlighter(nullptr)
    , m_objects(new NotesTextObjects(theme, this))
{
    setObjectName(QStringLiteral("notesEditor"));
    setAccessibleName(QStringLiteral("Notes"));
    setAccessibleDescription(QStringLiteral("Ctrl+Return ticks a checklist item; Ctrl+click opens a link."));
    // Tab moves focus out of the editor instead of inserting a tab character.
    setTabChangesFocus(true);
    setFrameShape(QFrame::NoFrame);
    // A page in the sheet rather than a filled field.
    setSurfaceRole(this, SurfaceRole::surface);
    document()->setDocumentMargin(14);
    document()->setIndentWidth(24);
    m_objects->install(document());
    m_highlighter = new NotesHighlighter(document(), theme);
    // Tracking lets mouseMoveEvent run with no button held, so the pointer can turn into a hand
    // over checkboxes and Ctrl-held links.
    viewport()->setMouseTracking(true);
    // Applied once here before the theme connection, so the first font is set without waiting for
    // a theme change.
    restyle();

    connect(&m_theme, &ThemeProvider::changed, this, &RichTextEditor::restyle);
    // All four signals feed formatStateChanged, so the toolbar re-reads formatState after caret
    // moves, selection changes, format changes and any document edit, including edits made outside
    // edit().
    connect(this, &QTextEdit::cursorPositionChanged, this, &RichTextEditor::formatStateChanged);
    connect(this, &QTextEdit::selectionChanged, this, &RichTextEditor::formatStateChanged);
    connect(this, &QTextEdit::currentCharFormatChanged, this, &RichTextEditor::formatStateChanged);
    connect(document(), &QTextDocument::contentsChanged, this, &RichTextEditor::formatStateChanged);
}

RichTextEditor::~RichTextEditor() = default;

// Writes the model into the existing QTextDocument, places the caret at the end, and emits
// formatStateChanged directly so the toolbar reflects the new content.
void RichTextEditor::setNotesDocument(const NotesDocument &notes)
{
    writeNotesDocument(notes, *document());
    moveCursor(QTextCursor::End);
    Q_EMIT formatStateChanged();
}

NotesDocument RichTextEditor::notesDocument() const
{
    return readNotesDocument(*document());
}

// Computed from the current caret or selection on every call and never cached; formatStateChanged
// only signals that the result may differ.
NotesFormatState RichTextEditor::formatState() const
{
    return formatStateAt(textCursor());
}

// textCursor() returns a copy, so setTextCursor writes the changed position and selection back; a
// change that moves the caret, such as inserting a run, is then seen by the view. Every toolbar
// action and typed key ends here with the caret in view and one formatStateChanged.
template<class Edit> void RichTextEditor::edit(Edit change)
{
    QTextCursor cursor = textCursor();
    change(cursor);
    setTextCursor(cursor);
    ensureCursorVisible();
    Q_EMIT formatStateChanged();
}

void RichTextEditor::toggleInline(QStringView key)
{
    // Qualified with quorvel:: so that the call reaches the free cursor function and not this
    // member of the same name; the other toolbar edits below do the same.
    edit([key](QTextCursor &cursor) { quorvel::toggleInline(cursor, key); });
}

void RichTextEditor::setHeading(int level)
{
    edit([level](QTextCursor &cursor) { quorvel::setHeading(cursor, level); });
}

void RichTextEditor::toggleBlock(QStringView kind)
{
    edit([kind](QTextCursor &cursor) { quorvel::toggleBlock(cursor, kind); });
}

void RichTextEditor::toggleChecked()
{
    edit([](QTextCursor &cursor) { quorvel::toggleChecked(cursor); });
}

void RichTextEditor::setLink(const QString &address)
{
    edit([&address](QTextCursor &cursor) {
        // With no selection, a link under the caret is relinked as a whole: a caret in the middle
        // of a linked word changes the address of the whole word.
        if (!cursor.hasSelection()) {
            const QTextCursor link = linkRangeAt(cursor);
            if (link.hasSelection()) {
                // linkRangeAt returns a const cursor, so a mutable copy is made. The caret cursor
                // itself stays without a selection.
                QTextCursor whole = link;
                quorvel::setLink(whole, address);
                return;
            }
            // With no selection, no surrounding link and an empty address, there is nothing to
            // remove or insert, so nothing changes.
            if (address.isEmpty())
                return;
            // The inserted address takes the caret's typing attributes, with any earlier link
            // replaced, so the address text itself becomes the link.
            NotesAttributes attributes = inlineAttributesOf(typingFormat(cursor));
            attributes.removeIf([](const NotesAttribute &a) { return a.key == notes_keys::link; });
            attributes.append(NotesAttribute{notes_keys::link.toString(), address});
            insertRun(cursor, NotesRun{address, std::nullopt, attributes});
            // Re-reads the typing format at the new caret position, so the next typed characters
            // follow typingFormat there.
            cursor.setCharFormat(typingFormat(cursor));
            return;
        }
        quorvel::setLink(cursor, address);
    });
}

QString RichTextEditor::linkAt(const QPoint &viewportPoint) const
{
    const QPointF offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // Hit testing works in document coordinates, so the scroll values are added to the viewport
    // point. ExactHit gives -1 away from the text, so margins and space past a line's end have no
    // link.
    const int hit = document()->documentLayout()->hitTest(QPointF(viewportPoint) + offset, Qt::ExactHit);
    if (hit < 0)
        return {};
    // The character after the hit position, else the one before it.
    QTextCursor probe(document());
    // A cursor's char format is that of the character before it, so probing hit+1 reads the
    // character at hit and probing hit reads the one before. Positions below 1 or at
    // characterCount are skipped as outside the text.
    for (const int position : {hit + 1, hit}) {
        if (position < 1 || position >= document()->characterCount())
            continue;
        probe.setPosition(position);
        const NotesAttributes attributes = inlineAttributesOf(probe.charFormat());
        const NotesAttributeValue *link = findAttribute(attributes, notes_keys::link);
        // Only a string value counts as an address; an attribute holding another alternative is
        // passed over.
        if (link && std::holds_alternative<QString>(*link))
            return std::get<QString>(*link);
    }
    return {};
}

QRect RichTextEditor::checkboxRect(const QTextBlock &block) const
{
    if (blockKind(block) != notes_blocks::checklist)
        return {};
    const QPointF offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    const std::optional<FirstLine> line = firstLine(block, offset);
    if (!line)
        return {};
    // Example: a left-to-right line at x=40, top=100, height=22 gives x = 40-8-14 = 18 and y =
    // 100+(22-14)/2 = 104, a 14-pixel box ending 8 pixels before the text. A right-to-left line
    // puts the box 8 pixels past the line's right edge.
    const qreal x =
        runsRightToLeft(block) ? line->x + line->width + markerGap : line->x - markerGap - checkboxSize;
    const qreal y = line->top + (line->height - checkboxSize) / 2;
    return QRectF(x, y, checkboxSize, checkboxSize).toAlignedRect();
}

QSize RichTextEditor::sizeHint() const
{
    return {560, 380};
}

void RichTextEditor::keyPressEvent(QKeyEvent *event)
{
    // In read-only mode the base class handles every key, so none of the shortcuts below can
    // change the text.
    if (isReadOnly()) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    // The standard bold, italic and underline shortcuts go to the notes inline attributes and
    // never reach the base class.
    if (event->matches(QKeySequence::Bold)) {
        toggleInline(notes_keys::bold);
        return;
    }
    if (event->matches(QKeySequence::Italic)) {
        toggleInline(notes_keys::italic);
        return;
    }
    if (event->matches(QKeySequence::Underline)) {
        toggleInline(notes_keys::underline);
        return;
    }
    // The keypad flag is masked out, so keypad Enter counts like Return with the same modifiers.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (modifiers == Qt::ControlModifier) {
            toggleChecked();
            return;
        }
        // Plain Return and Shift+Return both end the line through insertLineBreak, after
        // linkTypedAddress has had its turn on the text just typed. Other modifier combinations
        // fall through to the base class.
        if (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier) {
            edit([](QTextCursor &cursor) {
                linkTypedAddress(cursor);
                insertLineBreak(cursor);
            });
            return;
        }
    }
    const QString text = event->text();
    // Printable text without Ctrl, Alt or Meta goes through typeText so the typing rules apply.
    // Backspace, arrows and key chords fall through to QTextEdit.
    const bool typed = !text.isEmpty() && text.front().isPrint() &&
                       !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (typed) {
        edit([&text](QTextCursor &cursor) { typeText(cursor, text); });
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void RichTextEditor::inputMethodEvent(QInputMethodEvent *event)
{
    // The base class inserts the composed input first. The line direction is reapplied only when
    // text is committed, so preedit updates leave it alone.
    QTextEdit::inputMethodEvent(event);
    if (!event->commitString().isEmpty())
        applyLineDirection(textCursor());
}

void RichTextEditor::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !isReadOnly()) {
        const QPoint point = event->position().toPoint();
        const QTextBlock block = cursorForPosition(point).block();
        // The hit area is the checkbox grown by 3 pixels on each side, so a 14-pixel box takes
        // clicks over 20 pixels; mouseMoveEvent uses the same margin for the hand cursor.
        if (checkboxRect(block).adjusted(-3, -3, 3, 3).contains(point)) {
            QTextCursor cursor = textCursor();
            // The toggle is wrapped in an edit block so it undoes as one step. The event is
            // accepted before the base class sees it, so the caret does not move to the click.
            cursor.beginEditBlock();
            quorvel::toggleChecked(block);
            cursor.endEditBlock();
            Q_EMIT formatStateChanged();
            event->accept();
            return;
        }
        if (event->modifiers() & Qt::ControlModifier) {
            // Acted on at the release, as a button is, so that what it shows stays up.
            m_pressedLink = linkAt(point);
            // An empty result means no link under the pointer, so a Ctrl+press elsewhere falls
            // through to normal selection.
            if (!m_pressedLink.isEmpty()) {
                event->accept();
                return;
            }
        }
    }
    QTextEdit::mousePressEvent(event);
}

void RichTextEditor::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressedLink.isEmpty() && event->button() == Qt::LeftButton) {
        // The pending link is cleared before anything opens, so a later release without a fresh
        // press never reopens it.
        const QString link = std::exchange(m_pressedLink, QString());
        // Opens only when the release lands on the same address, so dragging off the link cancels
        // it.
        if (linkAt(event->position().toPoint()) == link)
            openLink(link, event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QTextEdit::mouseReleaseEvent(event);
}

void RichTextEditor::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    const QTextBlock block = cursorForPosition(point).block();
    const bool onCheckbox = checkboxRect(block).adjusted(-3, -3, 3, 3).contains(point);
    // Needs Ctrl held at the time of the move; the pointer shape only updates on mouse moves, not
    // when Ctrl alone is pressed.
    const bool onLink = (event->modifiers() & Qt::ControlModifier) && !linkAt(point).isEmpty();
    viewport()->setCursor(onCheckbox || onLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
    QTextEdit::mouseMoveEvent(event);
}

void RichTextEditor::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu(event->pos());
    // popup returns at once, so the menu deletes itself on close.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString link = linkAt(event->pos());
    if (!link.isEmpty()) {
        QAction *open = new QAction(QStringLiteral("Open Link"), menu);
        const QPoint at = event->globalPos();
        // link and at are captured by value because the event no longer exists when the action
        // triggers.
        connect(open, &QAction::triggered, this, [this, link, at] { openLink(link, at); });
        // Open Link goes before the first standard action, then a separator goes before what was
        // that first action. On an empty menu value() gives null and both are appended.
        menu->insertAction(menu->actions().value(0), open);
        menu->insertSeparator(menu->actions().value(1));
    }
    menu->popup(event->globalPos());
}

bool RichTextEditor::viewportEvent(QEvent *event)
{
    // Tooltips are handled here and always consumed. Over a link the tooltip shows the address and
    // how to open it, or notOpenedText for links that do not open on click; elsewhere any visible
    // tooltip is hidden.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString link = linkAt(help->pos());
        if (link.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(),
                               plainToolTip(opensOnClick(link) ? link + QStringLiteral("\nCtrl+click to open")
                                                               : notOpenedText(link)),
                               viewport());
        return true;
    }
    return QTextEdit::viewportEvent(event);
}

void RichTextEditor::paintEvent(QPaintEvent *event)
{
    // Backgrounds go on before the base class draws text over them, and markers after so they sit
    // on top. Each pass holds its own QPainter for the length of its call, so only one painter is
    // active on the viewport at a time.
    paintBlockBackgrounds();
    QTextEdit::paintEvent(event);
    paintMarkers();
}

bool RichTextEditor::canInsertFromMimeData(const QMimeData *source) const
{
    // Accepts notes JSON, text or HTML; insertFromMimeData decides which one it uses.
    return source->hasFormat(QLatin1String(notesMimeType)) || source->hasText() || source->hasHtml();
}

void RichTextEditor::insertFromMimeData(const QMimeData *source)
{
    std::optional<NotesDocument> notes;
    if (source->hasFormat(QLatin1String(notesMimeType)))
        notes = fromRichJson(QString::fromUtf8(source->data(QLatin1String(notesMimeType))));
    // Notes JSON wins when it is present and parses. Otherwise plain text is inserted, and HTML is
    // reduced to text only when the source has no plain text.
    const QString text = source->hasText() ? source->text() : textOfHtml(source->html());
    edit([&notes, &text](QTextCursor &cursor) {
        if (notes)
            insertNotesFragment(cursor, *notes);
        else
            quorvel::insertPlainText(cursor, text);
    });
}

QMimeData *RichTextEditor::createMimeDataFromSelection() const
{
    // Copies the selection twice: as plain text for other programs, and as notes JSON under
    // notesMimeType, which insertFromMimeData reads back with its attributes. Qt takes ownership
    // of the returned object.
    const NotesDocument selected = readNotesSelection(textCursor());
    auto *data = new QMimeData;
    data->setText(plainText(selected));
    data->setData(QLatin1String(notesMimeType), toRichJson(selected).toUtf8());
    return data;
}

void RichTextEditor::openLink(const QString &link, QPoint globalPos)
{
    if (opensOnClick(link)) {
        // The address is trimmed and parsed in TolerantMode, so surrounding spaces or loosely
        // written characters still give a usable URL.
        m_urls.open(QUrl(link.trimmed(), QUrl::TolerantMode));
        return;
    }
    QToolTip::showText(globalPos, plainToolTip(notOpenedText(link)), viewport());
}

void RichTextEditor::restyle()
{
    // Uses the theme's large body style, with the current font passed as its base, then repaints
    // because the markers and backgrounds take theme colours.
    setFont(m_theme.current().text.bodyLarge.font(font()));
    viewport()->update();
}

void RichTextEditor::paintBlockBackgrounds()
{
    const ColorScheme &scheme = m_theme.current().scheme;
    const QPointF offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal bottom = viewport()->height();

    // Consecutive code lines share one background, consecutive quote lines one bar.
    QRectF code;
    QRectF quote;
    // Paints an accumulated area if there is one, then resets it to null so the next run starts
    // fresh. Code runs get onSurface at 5.5% alpha with 6-pixel corners; quote runs get a
    // 1.5-radius bar.
    const auto flush = [&painter, &scheme](QRectF &area, bool isCode) {
        if (area.isNull())
            return;
        painter.setBrush(isCode ? withAlpha(scheme.onSurface, 0.055) : scheme.outlineVariant);
        const qreal radius = isCode ? 6 : 1.5;
        painter.drawRoundedRect(area, radius, radius);
        area = QRectF();
    };
    // Starts at the block under the viewport's top-left corner and stops at the first block whose
    // top lies below the viewport, so only visible blocks are walked.
    for (QTextBlock block = cursorForPosition(QPoint(0, 0)).block(); block.isValid(); block = block.next()) {
        const QRectF box = layout->blockBoundingRect(block).translated(offset);
        if (box.top() > bottom)
            break;
        const QString kind = blockKind(block);
        const std::optional<FirstLine> line = firstLine(block, offset);
        if (kind == notes_blocks::code && line) {
            // The code area reaches 8 pixels past each side of the text: for x=40 and width=300 it
            // spans 32 to 348. It is united with the previous code area so adjacent lines merge.
            const QRectF area(line->x - 8, box.top(), line->width + 16, box.height());
            code = code.isNull() ? area : code.united(area);
        } else {
            flush(code, true);
        }
        if (kind == notes_blocks::quote && line) {
            // The bar is 3 pixels wide and sits 12 pixels left of the text, or 8 past its right
            // edge for right-to-left. It is inset 2 pixels at top and bottom.
            const qreal x = runsRightToLeft(block) ? line->x + line->width + 8 : line->x - 12;
            const QRectF bar(x, box.top() + 2, 3, box.height() - 4);
            quote = quote.isNull() ? bar : quote.united(bar);
        } else {
            flush(quote, false);
        }
    }
    // Runs still open at the last visible block are painted here.
    flush(code, true);
    flush(quote, false);
}

void RichTextEditor::paintMarkers()
{
    const ColorScheme &scheme = m_theme.current().scheme;
    const QPointF offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font());
    const qreal bottom = viewport()->height();

    QTextBlock block = cursorForPosition(QPoint(0, 0)).block();
    // Numbers count the numbered lines right before, including those above the view.
    int number = 0;
    // The walk starts at the first visible block, so the numbered lines just above it are counted
    // first. With three such lines above the view, the first visible numbered line is labelled 4.
    for (QTextBlock before = block.previous();
         before.isValid() && blockKind(before) == notes_blocks::numbered; before = before.previous())
        ++number;
    for (; block.isValid(); block = block.next()) {
        const QRectF box = layout->blockBoundingRect(block).translated(offset);
        if (box.top() > bottom)
            break;
        const QString kind = blockKind(block);
        // Any other kind resets the count, so a numbered list restarts at 1 after an interrupting
        // line.
        number = kind == notes_blocks::numbered ? number + 1 : 0;
        const std::optional<FirstLine> line = firstLine(block, offset);
        // A block with no laid-out line still updates the count but draws nothing.
        if (!line)
            continue;
        const bool rtl = runsRightToLeft(block);
        const qreal centre = line->top + line->height / 2;
        if (kind == notes_blocks::bulleted) {
            // The bullet, of radius 2.6, is centred 3 pixels beyond the marker gap, on the first
            // line's vertical middle.
            const qreal x = rtl ? line->x + line->width + markerGap + 3 : line->x - markerGap - 3;
            painter.setPen(Qt::NoPen);
            painter.setBrush(scheme.onSurface);
            painter.drawEllipse(QPointF(x, centre), 2.6, 2.6);
        } else if (kind == notes_blocks::numbered) {
            painter.setPen(scheme.onSurfaceVariant);
            const QString label = QString::number(number) + QLatin1Char('.');
            // The label sits in a 40-wide box that ends 4 pixels before the text and is aligned
            // toward the text, so a wider label such as "10." grows away from it. Right-to-left
            // lines mirror this.
            const QRectF area =
                rtl ? QRectF(line->x + line->width + markerGap / 2, line->top, 40, line->height)
                    : QRectF(line->x - markerGap / 2 - 40, line->top, 40, line->height);
            painter.drawText(area, (rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, label);
        } else if (kind == notes_blocks::checklist) {
            const QRectF check = checkboxRect(block);
            if (isChecked(block)) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(scheme.accentText);
                painter.drawRoundedRect(check, 3.5, 3.5);
                QPainterPath tick;
                tick.moveTo(check.left() + 3.2, check.center().y() + 0.2);
                tick.lineTo(check.left() + 6, check.bottom() - 3.4);
                tick.lineTo(check.right() - 2.8, check.top() + 3.6);
                // The tick's pen colour comes from color::readableOn, given the accent and surface
                // colours and 3.0.
                painter.setPen(QPen(color::readableOn(scheme.accentText, scheme.surface, 3.0), 1.8,
                                    Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                painter.setBrush(Qt::NoBrush);
                painter.drawPath(tick);
            } else {
                painter.setPen(QPen(scheme.onSurfaceVariant, 1.4));
                painter.setBrush(Qt::NoBrush);
                // Inset by 0.7, half the 1.4 pen, so the stroke stays inside the same rect the
                // ticked box fills.
                painter.drawRoundedRect(check.adjusted(0.7, 0.7, -0.7, -0.7), 3.5, 3.5);
            }
        }
    }
}

} // namespace quorvel
