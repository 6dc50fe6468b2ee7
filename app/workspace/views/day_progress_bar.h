#pragma once

#include <QWidget>

namespace quorvel {

class ThemeProvider;

// Today's share of completed tasks: a 3 pixel bar with rounded ends over a faint track.
class DayProgressBar final : public QWidget {
    Q_OBJECT
public:
    explicit DayProgressBar(const ThemeProvider &theme, QWidget *parent = nullptr);

    double fraction() const { return m_fraction; }
    void setFraction(double fraction);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ThemeProvider &m_theme;
    double m_fraction = 0;
};

} // namespace quorvel
