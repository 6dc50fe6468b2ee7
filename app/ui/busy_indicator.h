#pragma once

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace quorvel {

class ThemeProvider;

// A small turning ring that says "working, please wait". Turns only while shown and while
// Motion allows; otherwise it is a still arc.
class BusyIndicator final : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 28;

    explicit BusyIndicator(const ThemeProvider &theme, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {side, side}; }
    bool isTurning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    const ThemeProvider &m_theme;
    QPointer<QVariantAnimation> m_turn;
    qreal m_angle = 0;
};

} // namespace quorvel
