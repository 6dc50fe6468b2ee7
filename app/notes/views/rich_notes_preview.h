#pragma once

#include <QTextBrowser>
#include <QTimer>

class QTextDocument;

namespace quorvel {

class ThemeProvider;

// A task's Markdown notes, rendered read-only under its title: GitHub-flavoured, at most
// 86 pixels high, scrolling inside with a scroll bar shown only while it scrolls.
class RichNotesPreview final : public QTextBrowser {
    Q_OBJECT
public:
    static constexpr int maximumHeight = 86;
    // The monospace family Debian ships in every desktop install.
    static constexpr const char *codeFamily = "DejaVu Sans Mono";

    RichNotesPreview(const QString &notes, const ThemeProvider &theme, QWidget *parent = nullptr);

    const QString &notes() const { return m_notes; }
    void setNotes(const QString &notes);
    // Back to the beginning of the notes, as a new preview opens.
    void scrollToStart();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A double click anywhere on the preview; the text browser would keep it to itself.
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void render();
    void restyle(QTextDocument &document);
    qreal textWidth() const;
    void fitHeight();
    void openLink(const QUrl &url);

    const ThemeProvider &m_theme;
    QString m_notes;
    QTimer m_hideScrollBar;
};

} // namespace quorvel
