#pragma once

#include <QDialog>
#include <QPixmap>
#include <QPointer>

class QVariantAnimation;

namespace quorvel {

class ThemeProvider;

// A modal sheet over a window: it covers the window's client area, shows the window
// beneath dimmed, and holds the sheet's card in the middle. The window beneath takes no
// input and no shortcut while the sheet is open (window-modal). A press outside the card
// or Escape closes it (rejected); the keyboard focus goes into the card when it opens and
// back to where it was when it closes. Open it with awaitDialog().
//
// Subclasses put their content into card() (give it a layout). The card is as wide as
// maximumCardSize allows within the window; it is as tall as its content asks, or, with
// fillHeight, as tall as allowed. A window too small for that keeps a margin around the
// card and squeezes the card, never the other way round.
class SheetFrame : public QDialog {
    Q_OBJECT
public:
    // The sheet covers the window `anchor` is in; `anchor` parents it, so it also takes
    // the root view's style sheet. The theme must outlive the sheet.
    SheetFrame(QWidget *anchor, const ThemeProvider &theme, QSize maximumCardSize, bool fillHeight = false);
    ~SheetFrame() override;

    static constexpr int windowMargin = 16;
    static constexpr int introDuration = 200;

    QWidget *card() const { return m_card; }
    // The covered window (null once it is gone).
    QWidget *coveredWindow() const { return m_window; }
    // Where the keyboard focus goes when the sheet opens; else the first control.
    void setInitialFocus(QWidget *widget) { m_initialFocus = widget; }
    // How far the opening animation has come, 0 to 1 (1 once shown when motion is off).
    double shown() const { return m_shown; }

    void done(int result) override;

protected:
    const ThemeProvider &theme() const { return m_theme; }

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void followWindow();
    void placeCard();
    QRect cardRect() const;
    void startIntro();

    const ThemeProvider &m_theme;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_returnFocus;
    QPointer<QWidget> m_initialFocus;
    QWidget *m_card;
    QSize m_maximumCardSize;
    bool m_fillHeight;
    QPixmap m_backdrop;
    bool m_backdropStale = true;
    double m_shown = 1;
    QPointer<QVariantAnimation> m_intro;
};

} // namespace quorvel
