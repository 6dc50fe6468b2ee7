/*
 * Builds the welcome screen: a heading and a Get started button held between two stretches, so
 * they sit in the vertical middle. Clicking the button calls the stored onGetStarted callback.
 */
#include "onboarding/onboarding_screen.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {

OnboardingScreen::OnboardingScreen(std::function<void()> onGetStarted, const AppContext &, QWidget *parent)
    : QWidget(parent), m_onGetStarted(std::move(onGetStarted))
{
    setObjectName(QStringLiteral("onboardingScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    auto *heading = new QLabel(QStringLiteral("Welcome to Quorvel"), this);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    auto *button = new QPushButton(QStringLiteral("Get started"), this);
    button->setObjectName(QStringLiteral("getStartedButton"));
    connect(button, &QPushButton::clicked, this, [this] { m_onGetStarted(); });
    layout->addWidget(button, 0, Qt::AlignCenter);
    layout->addStretch();
}

} // namespace quorvel
