#pragma once

#include <QColor>
#include <QLineEdit>
#include <QPixmap>

namespace quorvel {

class IconButton;
class ThemeProvider;

// The toolbar's search field: the hint "Search", a magnifier before the text and one button
// after it that clears the text ("Clear search") or, when there is none, closes the field
// ("Close search"). Any text counts, spaces included. It fills the width it is given.
class SearchField final : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int fieldWidth = 220;

    explicit SearchField(const ThemeProvider &theme, QWidget *parent = nullptr);

    IconButton *trailingButton() const { return m_trailing; }

Q_SIGNALS:
    void closeRequested();
    // Down in the field: the person wants to go on to the results.
    void downPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateTrailing();

    const ThemeProvider &m_theme;
    IconButton *m_trailing;
    QPixmap m_glyph;
    QColor m_glyphColor;
};

} // namespace quorvel
