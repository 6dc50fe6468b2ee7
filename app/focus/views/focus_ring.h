#pragma once

#include <QWidget>

class QLabel;

namespace quorvel {

class ThemeProvider;

// The focus sheet's 150 px ring: the time left in its centre and a ring filled to the share
// of the session that has passed, over a track in the divider colour.
class FocusRing final : public QWidget {
    Q_OBJECT
public:
    static constexpr int diameter = 150;
    static constexpr int thickness = 8;

    explicit FocusRing(const ThemeProvider &theme, QWidget *parent = nullptr);

    void setTime(qint64 remainingSeconds, qint64 lengthSeconds);
    double fraction() const { return m_fraction; }
    QString timeText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ThemeProvider &m_theme;
    QLabel *m_time;
    double m_fraction = 0;
};

} // namespace quorvel
