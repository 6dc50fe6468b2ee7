#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace quorvel {

class ThemeProvider;

// The welcome screen: one card introducing the application, centred and at most 620
// wide, scrolling when the window is small. "Get started" runs onGetStarted and
// nothing else.
class OnboardingScreen final : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxCardWidth = 620;
    static constexpr int pageMargin = 32;
    static constexpr int cardPadding = 36;

    OnboardingScreen(std::function<void()> onGetStarted, const ThemeProvider &theme,
                     QWidget *parent = nullptr);

    // A problem the person must know about, shown above "Get started"; empty hides it.
    void showProblem(const QString &text);

private:
    void tint();

    std::function<void()> m_onGetStarted;
    const ThemeProvider &m_theme;
    QPushButton *m_getStarted = nullptr;
    QLabel *m_problem = nullptr;
};

} // namespace quorvel
