/*
 * Builds the welcome screen as one widget tree. A scroll area holds an OnboardingPage, which
 * centres a card between stretches and paints its frame. The card stacks a badge, a heading, a
 * tagline, a flowing grid of feature tiles taken from the features table, a divider, a hidden
 * problem label, and a row holding a note and the Get started button. The button only calls the
 * callback given to the constructor. showProblem shows or hides the error text, and tint recolours
 * the button's arrow at construction and on each theme change.
 */
#include "onboarding/views/onboarding_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "onboarding/views/feature.h"
#include "onboarding/views/feature_flow_layout.h"
#include "onboarding/views/onboarding_card.h"
#include "settings/icons.h"
#include "settings/theme_provider.h"
#include "ui/style.h"

namespace quorvel {

namespace {

// One feature tile's icon name, title and description, kept as literals and turned into strings
// when the tiles are built.
struct FeatureText {
    const char *icon;
    const char *title;
    const char *description;
};

// Shown in this order.
constexpr FeatureText features[] = {
    {"sync", "Tasks that follow through",
     "Open work rolls into the next day automatically, so nothing gets lost."},
    {"format_list_bulleted", "A simple standup flow",
     "Capture daily tasks, blockers, and notes in one focused workspace."},
    {"schedule", "Complete history",
     "Return to any past day and search previous tasks whenever you need context."},
    {"folder", "Organised by project",
     "Keep each project\u2019s tasks, dates, and progress neatly separated."},
    {"timer", "Focus and progress", "Use the Pomodoro timer and analytics to understand how work gets done."},
    {"lock", "Private. No account needed.",
     "Start immediately. Your work stays stored locally on this computer."},
};

// A word-wrapping label in the given text style; the heading, tagline, problem and note are all
// made with it.
QLabel *label(const QString &text, TextStyleId style, QWidget *parent)
{
    auto *l = plainLabel(text, parent);
    setTextStyle(l, style);
    l->setWordWrap(true);
    return l;
}

} // namespace

OnboardingScreen::OnboardingScreen(std::function<void()> onGetStarted, const ThemeProvider &theme,
                                   QWidget *parent)
    : QWidget(parent)
    , m_onGetStarted(std::move(onGetStarted))
    , m_theme(theme)
{
    setObjectName(QStringLiteral("onboardingScreen"));

    // The page has no parent yet; setWidget on the scroll area below takes it over.
    auto *page = new OnboardingPage(m_theme);
    auto *card = new QWidget(page);
    card->setObjectName(QStringLiteral("onboardingCard"));
    // Caps the card at 620 px. The Expanding policy lets it grow up to that cap, and
    // height-for-width lets its height follow the wrapped text.
    card->setMaximumWidth(maxCardWidth);
    QSizePolicy cardPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    cardPolicy.setHeightForWidth(true);
    card->setSizePolicy(cardPolicy);
    // Without this call the page paints no card frame.
    page->setCard(card);

    auto *content = new QVBoxLayout(card);
    // 36 px on every side. The layout spacing is zero, so the items are separated only by the
    // explicit spacings added below.
    content->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    content->setSpacing(0);

    // Left-aligned so the fixed 44 px badge stays at the start of its line instead of being
    // centred.
    content->addWidget(new CheckBadge(m_theme, card), 0, Qt::AlignLeft);
    content->addSpacing(20);

    auto *heading = label(QStringLiteral("Welcome to Quorvel"), TextStyleId::headlineMedium, card);
    heading->setObjectName(QStringLiteral("onboardingHeading"));
    setTextWeight(heading, TextWeight::semibold);
    content->addWidget(heading);
    content->addSpacing(8);

    auto *line =
        label(QStringLiteral("A quiet place for daily tasks, project history, notes, and focused work."),
              TextStyleId::bodyLarge, card);
    line->setObjectName(QStringLiteral("onboardingLine"));
    setTextRole(line, TextRole::secondary);
    content->addWidget(line);
    content->addSpacing(28);

    auto *grid = new QWidget(card);
    grid->setObjectName(QStringLiteral("featureGrid"));
    auto *flow = new FeatureFlowLayout(grid);
    // Tiles are added in table order, each named feature_ plus its icon name, for example
    // feature_sync.
    for (const FeatureText &f : features) {
        auto *tile = new Feature(QLatin1String(f.icon), QString::fromUtf8(f.title),
                                 QString::fromUtf8(f.description), m_theme, grid);
        tile->setObjectName(QStringLiteral("feature_") + QLatin1String(f.icon));
        flow->addWidget(tile);
    }
    // Height-for-width lets the grid grow taller as the flow layout wraps tiles onto more rows in
    // a narrow card.
    QSizePolicy gridPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    gridPolicy.setHeightForWidth(true);
    grid->setSizePolicy(gridPolicy);
    content->addWidget(grid);
    content->addSpacing(28);

    auto *divider = new QFrame(card);
    divider->setObjectName(QStringLiteral("onboardingDivider"));
    setDivider(divider);
    // setDivider gives the frame its look; this gives it its one-pixel thickness.
    divider->setFixedHeight(1);
    content->addWidget(divider);
    content->addSpacing(20);

    m_problem = label(QString(), TextStyleId::bodySmall, card);
    m_problem->setObjectName(QStringLiteral("onboardingProblem"));
    setTextRole(m_problem, TextRole::error);
    // Selectable, so the text of a problem can be copied.
    m_problem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Its own gap below, so a hidden message takes no room.
    m_problem->setContentsMargins(0, 0, 0, 12);
    m_problem->hide();
    content->addWidget(m_problem);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto *note = label(QStringLiteral("You can change appearance and notifications later in Settings."),
                       TextStyleId::bodySmall, card);
    note->setObjectName(QStringLiteral("onboardingNote"));
    // The note takes the spare width (stretch 1), which pushes the button to the right end of the
    // row.
    row->addWidget(note, 1);
    m_getStarted = new QPushButton(QStringLiteral("Get started"), card);
    m_getStarted->setObjectName(QStringLiteral("getStartedButton"));
    setButtonStyle(m_getStarted, ButtonStyle::filled);
    m_getStarted->setIconSize(QSize(16, 16));
    m_getStarted->setCursor(Qt::PointingHandCursor);
    // Made the default button, so Enter activates Get started.
    m_getStarted->setDefault(true);
    // Only forwards the click; what happens on starting is up to the callback.
    connect(m_getStarted, &QPushButton::clicked, this, [this] { m_onGetStarted(); });
    row->addWidget(m_getStarted, 0, Qt::AlignVCenter);
    content->addLayout(row);

    // The card, centred both ways on the page.
    auto *centre = new QHBoxLayout;
    centre->setContentsMargins(0, 0, 0, 0);
    // Zero-stretch spacers sit beside a stretch-1 card: the card takes the width up to its 620 px
    // cap, and the spacers share what is left, which centres it.
    centre->addStretch(0);
    centre->addWidget(card, 1);
    centre->addStretch(0);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
    // Equal stretches above and below centre the card vertically when the window is taller than
    // the card.
    pageLayout->addStretch(1);
    pageLayout->addLayout(centre);
    pageLayout->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("onboardingScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The page follows the viewport's size, so it stays centred in the window and scrolls only
    // once the card needs more room than the viewport.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(page);
    // No Tab stop of its own: Tab reaches the button, which the scroll area keeps in view.
    scroll->setFocusPolicy(Qt::NoFocus);
    // Neither the viewport nor the page fills a background, so the screen behind them shows around
    // the painted card.
    scroll->viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    // Called once now, because the changed signal only fires on later theme switches.
    tint();
    connect(&m_theme, &ThemeProvider::changed, this, &OnboardingScreen::tint);
}

void OnboardingScreen::showProblem(const QString &text)
{
    // Empty text hides the label, and its 12 px bottom margin goes with it.
    m_problem->setText(text);
    m_problem->setVisible(!text.isEmpty());
}

// Rebuilds the arrow icon at the button's 16 px icon size, in the current theme's filled-button
// label colour.
void OnboardingScreen::tint()
{
    // The label's own colour: on-primary can be unreadable on the accent.
    m_getStarted->setIcon(icons::icon(QStringLiteral("arrow_forward"), m_theme.current().onFilledButton(),
                                      m_getStarted->iconSize().width()));
}

} // namespace quorvel
