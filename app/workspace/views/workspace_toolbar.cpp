/*
 * Builds the bar across the top of the workspace as one horizontal row of buttons, labels, a
 * search slot and a divider. Clicks call WorkspaceState operations or raise this widget's own
 * signals. State signals flow back in to refresh the sidebar tooltip, the project name, the search
 * text and whether search is open. The search slot stacks a button over a field, and
 * showSearchOpen animates the slot's width between the two. Theme changes trigger repaints and
 * re-tint the folder icon.
 */
#include "workspace/views/workspace_toolbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QTimer>
#include <QVariantAnimation>

#include "quorvel/toolkit/async.h"
#include "settings/icons.h"
#include "settings/theme_provider.h"
#include "ui/elided_label.h"
#include "ui/icon_button.h"
#include "ui/motion.h"
#include "ui/style.h"
#include "workspace/views/filter_button.h"
#include "workspace/views/focus_button.h"
#include "workspace/views/search_field.h"
#include "workspace/workspace_state.h"

namespace quorvel {

namespace {

// A thin upright line in the divider colour.
class VerticalRule final : public QWidget {
public:
    VerticalRule(const ThemeProvider &theme, QWidget *parent)
        : QWidget(parent)
        , m_theme(theme)
    {
        // Fixed at 1 pixel wide and 20 high, so the row's layout cannot stretch it.
        setFixedSize(1, 20);
        connect(&theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The colour is read from the theme on every paint, so the update() fired by
        // ThemeProvider::changed is enough to show a new scheme.
        QPainter(this).fillRect(rect(), m_theme.current().scheme.divider);
    }

private:
    // Held by reference, so the ThemeProvider must outlive this rule.
    const ThemeProvider &m_theme;
};

// Picks the name of the glyph to draw, falling back to "vertical_split" whenever icons::has
// reports the sidebar glyph missing.
QString sidebarIcon()
{
    // Older copies of the icon font lack the sidebar glyph.
    return icons::has(QStringLiteral("view_sidebar")) ? QStringLiteral("view_sidebar")
                                                      : QStringLiteral("vertical_split");
}

} // namespace

WorkspaceToolbar::WorkspaceToolbar(WorkspaceState &state, const ThemeProvider &theme, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_theme(theme)
{
    setObjectName(QStringLiteral("workspaceToolbar"));
    setFixedHeight(barHeight);
    connect(&theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(4);

    m_sidebarButton = new IconButton(sidebarIcon(), QString(), theme, this);
    m_sidebarButton->setObjectName(QStringLiteral("sidebarButton"));
    connect(m_sidebarButton, &IconButton::clicked, this,
            [this] { m_state.setShowSidebar(!m_state.showSidebar()); });
    row->addWidget(m_sidebarButton);
    row->addSpacing(6);

    auto *appName = plainLabel(QStringLiteral("Quorvel"), this);
    appName->setObjectName(QStringLiteral("toolbarAppName"));
    setTextStyle(appName, TextStyleId::toolbarTitle);
    row->addWidget(appName);
    row->addSpacing(4);

    auto *separator = plainLabel(QStringLiteral("\u203A"), this);
    separator->setObjectName(QStringLiteral("toolbarSeparator"));
    setTextStyle(separator, TextStyleId::toolbarTitle);
    setTextRole(separator, TextRole::outline);
    row->addWidget(separator);
    row->addSpacing(4);

    auto *folder = plainLabel(this);
    folder->setObjectName(QStringLiteral("toolbarFolderIcon"));
    folder->setFixedSize(16, 16);
    // Renders at the label's device pixel ratio so the 16-pixel icon stays sharp on high-density
    // screens; the folder label is the connection's context, so the re-tint stops once the label
    // is destroyed.
    const auto tintFolder = [folder, &theme] {
        folder->setPixmap(icons::pixmap(QStringLiteral("folder"), theme.current().scheme.accentText, 16,
                                        folder->devicePixelRatioF()));
    };
    tintFolder();
    connect(&theme, &ThemeProvider::changed, folder, tintFolder);
    row->addWidget(folder);
    row->addSpacing(2);

    m_projectName = new ElidedLabel(QString(), this);
    m_projectName->setObjectName(QStringLiteral("toolbarProjectName"));
    m_projectName->setMaximumWidth(projectNameWidth);
    setTextStyle(m_projectName, TextStyleId::toolbarProject);
    row->addWidget(m_projectName);
    row->addStretch(1);

    m_searchSlot = new QWidget(this);
    m_searchSlot->setObjectName(QStringLiteral("searchSlot"));
    // Index 0 holds the button and index 1 the field; the slot's width is set only by
    // showSearchOpen, never by the layout.
    m_searchStack = new QStackedLayout(m_searchSlot);
    m_searchStack->setContentsMargins(0, 0, 0, 0);
    m_searchButton = new IconButton(QStringLiteral("search"), QStringLiteral("Search"), theme, m_searchSlot);
    m_searchButton->setObjectName(QStringLiteral("searchButton"));
    connect(m_searchButton, &IconButton::clicked, this, [this] { m_state.showSearch(); });
    m_searchField = new SearchField(theme, m_searchSlot);
    m_searchField->setFixedHeight(30);
    m_searchStack->addWidget(m_searchButton);
    m_searchStack->addWidget(m_searchField);
    m_searchSlot->setFixedHeight(IconButton::defaultSize);
    row->addWidget(m_searchSlot);

    connect(m_searchField, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_state.setSearchText(text); });
    connect(m_searchField, &SearchField::closeRequested, this, [this] { m_state.setSearchOpen(false); });
    connect(m_searchField, &SearchField::downPressed, this, &WorkspaceToolbar::resultsWanted);
    connect(&state, &WorkspaceState::searchTextChanged, this, [this] {
        // The comparison skips setText when the text already matches, which is the usual case
        // because each keystroke writes the state and comes back here; that keeps the field's
        // cursor where the user left it.
        if (m_searchField->text() != m_state.searchText())
            m_searchField->setText(m_state.searchText());
    });
    // Changes driven by the state are animated, unlike the first sync at the end of the
    // constructor.
    connect(&state, &WorkspaceState::searchOpenChanged, this, [this] { showSearchOpen(true); });
    connect(&state, &WorkspaceState::searchFocusRequested, this, &WorkspaceToolbar::focusSearch);

    m_filter = new FilterButton(state, theme, this);
    row->addWidget(m_filter);

    auto *analytics = new IconButton(QStringLiteral("bar_chart"), QStringLiteral("Analytics"), theme, this);
    analytics->setObjectName(QStringLiteral("analyticsButton"));
    connect(analytics, &IconButton::clicked, this, [this] { m_state.showAnalytics(); });
    row->addWidget(analytics);
    m_standup = new IconButton(QStringLiteral("content_copy"), QStringLiteral("Copy standup"), theme, this);
    m_standup->setObjectName(QStringLiteral("copyStandupButton"));
    connect(m_standup, &IconButton::clicked, this, &WorkspaceToolbar::standupRequested);
    row->addWidget(m_standup);
    row->addSpacing(4);
    auto *rule = new VerticalRule(theme, this);
    rule->setObjectName(QStringLiteral("toolbarRule"));
    row->addWidget(rule);
    row->addSpacing(4);

    m_focus = new FocusButton(state.pomodoro(), theme, this);
    connect(m_focus, &IconButton::clicked, this,
            [this] { toolkit::startDetached(m_state.showPomodoro(), "showPomodoro"); });
    row->addWidget(m_focus);

    connect(&state, &WorkspaceState::showSidebarChanged, this, &WorkspaceToolbar::showSidebarState);
    connect(&state, &WorkspaceState::projectsChanged, this, &WorkspaceToolbar::showProjectName);
    connect(&state, &WorkspaceState::selectedProjectIdChanged, this, &WorkspaceToolbar::showProjectName);
    // The signals fire only on later changes, so the current values are pushed into the widgets
    // once here.
    showSidebarState();
    showProjectName();
    m_searchField->setText(state.searchText());
    showSearchOpen(false);
}

void WorkspaceToolbar::showSidebarState()
{
    m_sidebarButton->setToolTipText(m_state.showSidebar() ? QStringLiteral("Hide sidebar")
                                                          : QStringLiteral("Show sidebar"));
}

void WorkspaceToolbar::showProjectName()
{
    const QString name = m_state.selectedProjectName();
    m_projectName->setText(name);
    m_projectName->setToolTip(plainToolTip(name));
}

void WorkspaceToolbar::showSearchOpen(bool animate)
{
    const bool open = m_state.searchOpen();
    const int closedWidth = IconButton::defaultSize;
    // Example: opening targets SearchField::fieldWidth, while closing targets
    // IconButton::defaultSize, the button's own width.
    const int target = open ? SearchField::fieldWidth : closedWidth;
    // A switch still running is stopped; it was started with DeleteWhenStopped, so it deletes
    // itself and the QPointer becomes null.
    if (m_searchSwitch)
        m_searchSwitch->stop();
    if (open) {
        // On opening, the field is shown at once so it visibly grows. On closing, the button
        // replaces it only after the width has shrunk.
        m_searchStack->setCurrentWidget(m_searchField);
    } else if (m_searchField->hasFocus()) {
        // The field is going away: keep the keyboard in the toolbar.
        m_searchButton->setFocus(Qt::OtherFocusReason);
    }
    // A duration of zero, whether from animate being false or from Motion::duration, jumps
    // straight to the final width.
    const int duration = animate ? Motion::duration(searchSwitchMs) : 0;
    if (duration == 0) {
        m_searchSlot->setFixedWidth(target);
        if (!open)
            m_searchStack->setCurrentWidget(m_searchButton);
        return;
    }
    m_searchSwitch = new QVariantAnimation(this);
    // The animation starts from the current width, so an interrupted switch carries on from
    // wherever it stopped, for example halfway open.
    m_searchSwitch->setStartValue(m_searchSlot->width());
    m_searchSwitch->setEndValue(target);
    m_searchSwitch->setDuration(duration);
    m_searchSwitch->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_searchSwitch, &QVariantAnimation::valueChanged, m_searchSlot,
            [slot = m_searchSlot](const QVariant &width) { slot->setFixedWidth(width.toInt()); });
    // Sets the exact target width at the end, so the slot never rests on an eased intermediate
    // value.
    connect(m_searchSwitch, &QVariantAnimation::finished, this, [this, open, target] {
        m_searchSlot->setFixedWidth(target);
        if (!open)
            m_searchStack->setCurrentWidget(m_searchButton);
    });
    m_searchSwitch->start(QAbstractAnimation::DeleteWhenStopped);
}

void WorkspaceToolbar::focusSearch()
{
    // After the frame that shows the field.
    QTimer::singleShot(0, m_searchField, [field = m_searchField] {
        // If search was closed before the timer fired, the field is hidden and does not take
        // focus; using the field as the timer's context drops the call if the field is destroyed
        // first.
        if (field->isVisible())
            field->setFocus(Qt::ShortcutFocusReason);
    });
}

void WorkspaceToolbar::paintEvent(QPaintEvent *)
{
    QColor fill = m_theme.current().scheme.surface;
    // The surface colour is drawn at 94% opacity rather than solid.
    fill.setAlphaF(0.94f);
    QPainter(this).fillRect(rect(), fill);
}

} // namespace quorvel
