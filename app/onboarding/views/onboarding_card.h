#pragma once

#include <QWidget>

namespace quorvel {

class ThemeProvider;

// The page behind the welcome card: paints the card's fill, border and soft shadow
// around the child named "onboardingCard".
class OnboardingPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int cardRadius = 16;

    OnboardingPage(const ThemeProvider &theme, QWidget *parent = nullptr);
    void setCard(QWidget *card) { m_card = card; }
    // The scroll area sizes the page by height-for-width; the minimum height measured at
    // the narrowest width would make it scroll in windows the card fits.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ThemeProvider &m_theme;
    QWidget *m_card = nullptr;
};

// The check mark in a circle on a small rounded square, at the top of the card.
class CheckBadge final : public QWidget {
    Q_OBJECT
public:
    explicit CheckBadge(const ThemeProvider &theme, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {44, 44}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ThemeProvider &m_theme;
};

} // namespace quorvel
