#pragma once

#include <QColor>
#include <QWidget>

namespace quorvel {

class ThemeProvider;

// A small round sample of a palette's colour, ringed so a dark sample still shows on a
// dark surface.
class PaletteSwatch final : public QWidget {
    Q_OBJECT
public:
    static constexpr int diameter = 18;

    PaletteSwatch(QColor color, const ThemeProvider &theme, QWidget *parent = nullptr);

    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    const ThemeProvider &m_theme;
};

} // namespace quorvel
