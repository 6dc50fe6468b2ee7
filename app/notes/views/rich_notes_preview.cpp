/*
 * Shows a task's Markdown notes read-only, sized to their content. render builds a fresh document
 * off screen, swaps it in and refits the height; setNotes and a theme change both lead there. The
 * build reads the Markdown, turns images into alt-text words, and restyles spacing, links and
 * code. paintEvent draws fills behind code blocks before the browser paints its text. Wheel
 * scrolling shows the scroll bar only until m_hideScrollBar fires. Double clicks become
 * doubleClicked, and clicked links go to openLink instead of navigating.
 */
#include "notes/views/rich_notes_preview.h"

#include <QAbstractTextDocumentLayout>

#include <QCursor>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "notes/link_address.h"
#include "notes/views/inert_document.h"
#include "settings/theme_provider.h"
#include "ui/style.h"

namespace quorvel {

namespace {
constexpr int blockGap = 4;
constexpr int codeRadius = 4;
constexpr int codePadding = 4;
// Our notes write italic as _x_: the dialect's underline reading would turn it into underline.
constexpr auto markdownFeatures = QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub &
                                                                  ~QTextDocument::MarkdownFeatures(0x4000)) |
                                  QTextDocument::MarkdownNoHTML;

// Every image becomes its alt text, so nothing is left for the layout to fetch.
void replaceImages(QTextDocument &document)
{
    struct Image {
        int position;
        int length;
        QTextCharFormat format;
    };
    QList<Image> images;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                images.append({fragment.position(), fragment.length(), fragment.charFormat()});
        }
    }
    QTextCursor cursor(&document);
    // Images are replaced back to front, so a replacement that changes the text's length leaves
    // the positions of earlier images unchanged.
    for (auto image = images.crbegin(); image != images.crend(); ++image) {
        QString label = image->format.stringProperty(QTextFormat::ImageAltText);
        if (label.isEmpty())
            label = QStringLiteral("image");
        // The label keeps the image's other formatting, stripped of its object type and image
        // properties and set in italic, so it stays plain text.
        QTextCharFormat words = image->format;
        words.setObjectType(QTextFormat::NoObject);
        for (const int property :
             {QTextFormat::ImageName, QTextFormat::ImageTitle, QTextFormat::ImageAltText,
              QTextFormat::ImageWidth, QTextFormat::ImageHeight, QTextFormat::ImageQuality})
            words.clearProperty(property);
        words.setFontItalic(true);
        cursor.setPosition(image->position);
        cursor.setPosition(image->position + image->length, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        for (int i = 0; i < image->length; ++i)
            cursor.insertText(label, words);
    }
}

bool isCodeBlock(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    // A block counts as code by its fence or language property, or when the block's own character
    // format is fixed pitch.
    return format.hasProperty(QTextFormat::BlockCodeFence) ||
           format.hasProperty(QTextFormat::BlockCodeLanguage) || block.charFormat().fontFixedPitch();
}
} // namespace

RichNotesPreview::RichNotesPreview(const QString &notes, const ThemeProvider &theme, QWidget *parent)
    : QTextBrowser(parent)
    , m_theme(theme)
{
    setObjectName(QStringLiteral("notesPreview"));
    setAccessibleName(QStringLiteral("Notes"));
    setFrameShape(QFrame::NoFrame);
    // It reads as part of the panel it sits in, not as an editor.
    setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; border: none; }"));
    setReadOnly(true);
    // Links react to the pointer; nothing is selectable, nothing takes the focus.
    setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    setFocusPolicy(Qt::NoFocus);
    // With openLinks off, a click only emits anchorClicked and the browser never navigates;
    // openLink decides what happens.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    // Each start restarts the 900 ms count, and the timeout only turns the bar off again.
    m_hideScrollBar.setSingleShot(true);
    m_hideScrollBar.setInterval(900);
    connect(&m_hideScrollBar, &QTimer::timeout, this,
            [this] { setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff); });
    connect(this, &QTextBrowser::anchorClicked, this, &RichNotesPreview::openLink);
    connect(&theme, &ThemeProvider::changed, this, &RichNotesPreview::render);
    m_notes = notes;
    render();
}

void RichNotesPreview::setNotes(const QString &notes)
{
    // For the same text nothing is rebuilt, so the scroll position is kept.
    if (notes == m_notes)
        return;
    m_notes = notes;
    render();
}

void RichNotesPreview::render()
{
    const AppThemeData &theme = m_theme.current();
    // Built apart and handed over whole: a document shown by the browser would be laid out
    // again after every block the Markdown reader adds and every format set after it.
    auto *made = new InertDocument(this);
    made->setDocumentMargin(0);
    made->setDefaultFont(theme.text.bodyMedium.font(font()));
    made->setMarkdown(m_notes, markdownFeatures);
    replaceImages(*made);
    restyle(*made);
    // The new document is laid out at the current width before it is shown.
    made->setTextWidth(textWidth());
    // The first document belongs to the browser's own control, which deletes it itself.
    QTextDocument *ours = document()->parent() == this ? document() : nullptr;
    setDocument(made);
    delete ours;
    fitHeight();
    // Longer notes open at their beginning.
    scrollToStart();
}

void RichNotesPreview::scrollToStart()
{
    if (textCursor().position() != 0)
        moveCursor(QTextCursor::Start);
    verticalScrollBar()->setValue(0);
}

void RichNotesPreview::restyle(QTextDocument &document)
{
    const AppThemeData &theme = m_theme.current();
    QTextCursor cursor(&document);
    // One edit block wraps the whole pass, so the document takes all the format changes as a
    // single change.
    cursor.beginEditBlock();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        const bool code = isCodeBlock(block);
        const bool codeBefore = block.previous().isValid() && isCodeBlock(block.previous());
        const bool codeAfter = block.next().isValid() && isCodeBlock(block.next());
        format.setLineHeight(code ? 100 : 130, QTextBlockFormat::ProportionalHeight);
        // Lines of one code block stay together; blocks sit 4 pixels apart.
        format.setTopMargin(block == document.begin() || (code && codeBefore) ? 0 : blockGap / 2);
        format.setBottomMargin(code && codeAfter ? 0 : blockGap / 2);
        if (code) {
            format.setLeftMargin(codePadding);
            format.setRightMargin(codePadding);
            if (!codeBefore)
                format.setTopMargin(format.topMargin() + codePadding);
            if (!codeAfter)
                format.setBottomMargin(format.bottomMargin() + codePadding);
        }
        QTextCursor blockCursor(block);
        blockCursor.setBlockFormat(format);

        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat chars = fragment.charFormat();
            bool changed = false;
            // Links get the preview's link colour, an underline and their address as a plain
            // tooltip. Underline on any other text is removed, so an underline only ever marks a
            // link.
            if (chars.isAnchor() || !chars.anchorHref().isEmpty()) {
                chars.setForeground(theme.previewLinkColor());
                chars.setFontUnderline(true);
                chars.setToolTip(plainToolTip(chars.anchorHref()));
                changed = true;
            } else if (chars.fontUnderline()) {
                chars.setFontUnderline(false);
                changed = true;
            }
            // Every run in a code block, and any fixed-pitch run, gets codeFamily.
            if (code || chars.fontFixedPitch()) {
                chars.setFontFamilies({QString::fromLatin1(codeFamily)});
                chars.setFontFixedPitch(true);
                changed = true;
            }
            // A run with no foreground brush of its own gets the scheme's onSurface colour, so it
            // follows the theme. Anchors are skipped because they already have the link colour.
            if (!chars.isAnchor() && !chars.foreground().style() && theme.scheme.onSurface.isValid()) {
                chars.setForeground(theme.scheme.onSurface);
                changed = true;
            }
            // Only changed runs are rewritten, over the fragment's exact range.
            if (changed) {
                QTextCursor fragmentCursor(&document);
                fragmentCursor.setPosition(fragment.position());
                fragmentCursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
                fragmentCursor.setCharFormat(chars);
            }
        }
    }
    cursor.endEditBlock();
}

qreal RichNotesPreview::textWidth() const
{
    // Before the first layout the viewport is 0 wide, so the text is laid out at 400 px.
    return viewport()->width() > 0 ? viewport()->width() : 400;
}

void RichNotesPreview::fitHeight()
{
    document()->setTextWidth(textWidth());
    // The height is the document's height rounded up and capped at maximumHeight; a 57.3 px
    // document gives 58. At least 1 px is kept, so the widget never collapses to 0.
    const int wanted = std::min(maximumHeight, int(std::ceil(document()->size().height())));
    if (height() != wanted)
        setFixedHeight(std::max(wanted, 1));
    // With the fixed vertical size policy, sizeHint reports this height and the enclosing layout
    // takes it.
    updateGeometry();
}

QSize RichNotesPreview::sizeHint() const
{
    return {QTextBrowser::sizeHint().width(), height()};
}

QSize RichNotesPreview::minimumSizeHint() const
{
    return {60, height()};
}

void RichNotesPreview::resizeEvent(QResizeEvent *event)
{
    QTextBrowser::resizeEvent(event);
    // After the base class has handled the new size, the height is fit again to the document,
    // which may have rewrapped at the new width.
    const int wanted = std::min(maximumHeight, int(std::ceil(document()->size().height())));
    if (wanted != height())
        setFixedHeight(std::max(wanted, 1));
}

void RichNotesPreview::paintEvent(QPaintEvent *event)
{
    // Code blocks on a faint rounded fill, drawn under the text.
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = m_theme.current().codeBlockLayer();
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    // The scroll offsets move the fills along with the text.
    const QPointF offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    QRectF run;
    // flush paints the run gathered so far as one rounded rect, so neighbouring code lines share
    // one fill with rounded corners only at its ends.
    const auto flush = [&] {
        if (!run.isValid())
            return;
        QPainterPath path;
        path.addRoundedRect(run.translated(offset), codeRadius, codeRadius);
        painter.fillPath(path, fill);
        run = QRectF();
    };
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (!isCodeBlock(block)) {
            flush();
            continue;
        }
        QRectF rect = layout->blockBoundingRect(block);
        const QTextBlockFormat format = block.blockFormat();
        const bool first = !(block.previous().isValid() && isCodeBlock(block.previous()));
        const bool last = !(block.next().isValid() && isCodeBlock(block.next()));
        // The fill covers the padding inside the block's margins, not the gap to its neighbours.
        rect.adjust(0, format.topMargin() - (first ? codePadding : 0), 0,
                    -format.bottomMargin() + (last ? codePadding : 0));
        rect.setLeft(0);
        rect.setRight(viewport()->width());
        run = run.isValid() ? run.united(rect) : rect;
    }
    flush();
    // The painter on the viewport is ended before the browser paints the text over the fills.
    painter.end();
    QTextBrowser::paintEvent(event);
}

bool RichNotesPreview::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        Q_EMIT doubleClicked();
        // The double click is consumed, so the browser never sees it and no word is selected.
        return true;
    }
    // This applies only when the text is taller than the widget. The event still reaches the
    // browser, so it scrolls.
    if (event->type() == QEvent::Wheel && document()->size().height() > height()) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_hideScrollBar.start();
    }
    return QTextBrowser::viewportEvent(event);
}

void RichNotesPreview::scrollContentsBy(int dx, int dy)
{
    QTextBrowser::scrollContentsBy(dx, dy);
    // Any vertical scroll while the bar is showing restarts the timer, so the bar hides 900 ms
    // after the last movement.
    if (dy != 0 && verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        m_hideScrollBar.start();
}

void RichNotesPreview::openLink(const QUrl &url)
{
    if (url.isEmpty())
        return;
    // Addresses that opensOnClick accepts go to the desktop. Any other address shows notOpenedText
    // as a tooltip at the pointer instead.
    if (opensOnClick(url)) {
        QDesktopServices::openUrl(url);
        return;
    }
    QToolTip::showText(QCursor::pos(), plainToolTip(notOpenedText(url.toString())), viewport());
}

} // namespace quorvel
