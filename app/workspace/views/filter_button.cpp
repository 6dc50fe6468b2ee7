/*
 * Provides a toolbar icon that opens a checkable menu for choosing the search scope and the
 * project filter, and that takes the accent tint while any filter is active. Each open rebuilds
 * the menu from the current WorkspaceState, so its checks match the state at that moment.
 * Triggered actions write straight back to the state, whose change signals call showLook. The menu
 * deletes itself on close, which leaves the QPointer null. The event filter on the menu and
 * mousePressEvent work together so that a press on the button that closes the menu does not open
 * it again.
 */
#include "workspace/views/filter_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QWidgetAction>

#include "settings/theme_provider.h"
#include "ui/style.h"
#include "workspace/search_scope.h"
#include "workspace/workspace_state.h"

namespace quorvel {

namespace {

// Builds a disabled widget action to act as an unselectable section title; the action gets the
// heading text as well as the widget that shows it.
QWidgetAction *heading(const QString &text, const ThemeProvider &theme, QMenu *menu)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(14, 8, 14, 2);
    auto *label = plainLabel(text, box);
    label->setObjectName(QStringLiteral("filterHeading"));
    setTextStyle(label, TextStyleId::sectionTitle);
    // Letter spacing is no style sheet property.
    label->setFont(theme.current().sectionTitleStyle.font(label->font()));
    row->addWidget(label);
    auto *action = new QWidgetAction(menu);
    action->setDefaultWidget(box);
    action->setText(text);
    action->setEnabled(false);
    menu->addAction(action);
    return action;
}

// Entries are checkable only to show the current choice; each rebuild sets the check from the
// state.
QAction *entry(const QString &text, bool checked, QMenu *menu)
{
    QAction *action = menu->addAction(text);
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

} // namespace

FilterButton::FilterButton(WorkspaceState &state, const ThemeProvider &theme, QWidget *parent)
    : IconButton(QStringLiteral("tune"), QStringLiteral("Filter"), theme, parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("filterButton"));
    // A click while the menu is shown closes it instead of building a second menu.
    connect(this, &IconButton::clicked, this, [this] {
        if (m_menu && m_menu->isVisible())
            m_menu->close();
        else
            openMenu();
    });
    connect(&state, &WorkspaceState::searchScopeChanged, this, &FilterButton::showLook);
    connect(&state, &WorkspaceState::projectFilterChanged, this, &FilterButton::showLook);
    showLook();
}

void FilterButton::showLook()
{
    const bool active = m_state.filtersActive();
    setTint(active ? Tint::accent : Tint::secondary);
    setToolTipText(active ? QStringLiteral("Filters active") : QStringLiteral("Filter"));
}

QMenu *FilterButton::menu() const
{
    // Reports a menu only while it is visible; once it has closed and deleted itself the pointer
    // is null anyway.
    return m_menu && m_menu->isVisible() ? m_menu.data() : nullptr;
}

QMenu *FilterButton::buildMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("filterMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);

    heading(QStringLiteral("STATUS & CONTENT"), theme(), menu);
    for (const SearchScope scope : allSearchScopes) {
        QAction *action = entry(searchScopeLabel(scope), m_state.searchScope() == scope, menu);
        // The connection's context is m_state, and the scope is captured by value, so each action
        // keeps its own scope after the loop ends.
        connect(action, &QAction::triggered, &m_state,
                [state = &m_state, scope] { state->setSearchScope(scope); });
    }
    menu->addSeparator();
    heading(QStringLiteral("PROJECT"), theme(), menu);
    // "All projects" is checked when no project filter is set; a project is checked when the
    // filter equals its id.
    QAction *all = entry(QStringLiteral("All projects"), !m_state.projectFilter().has_value(), menu);
    connect(all, &QAction::triggered, &m_state,
            [state = &m_state] { state->setProjectFilter(std::nullopt); });
    for (const ProjectFolder &project : m_state.projects()) {
        QAction *action = entry(project.name, m_state.projectFilter() == project.id, menu);
        connect(action, &QAction::triggered, &m_state,
                [state = &m_state, id = project.id] { state->setProjectFilter(id); });
    }
    // The button watches the menu's mouse presses to spot one that lands on the button itself.
    menu->installEventFilter(this);
    connect(menu, &QMenu::aboutToHide, this, qOverload<>(&QWidget::update));
    return menu;
}

void FilterButton::openMenu()
{
    // A menu still open is closed first; because of WA_DeleteOnClose it is deleted, and only the
    // new menu is kept.
    if (m_menu)
        m_menu->close();
    m_menu = buildMenu();
    // Pops up 4 pixels below the button, aligned with its left edge.
    m_menu->popup(mapToGlobal(QPoint(0, height() + 4)));
    // Leaves the button drawn as not pressed while the menu is open.
    setDown(false);
}

bool FilterButton::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: a menu being destroyed still sends events, and comparing reads it as a QMenu.
    if (event->type() == QEvent::MouseButtonPress && watched == m_menu) {
        const auto *press = static_cast<QMouseEvent *>(event);
        const QPoint at = press->globalPosition().toPoint();
        // Only a press outside the menu but inside the button counts; its timestamp is kept so
        // mousePressEvent can recognise the same press later.
        if (!m_menu->rect().contains(m_menu->mapFromGlobal(at)) && rect().contains(mapFromGlobal(at))) {
            m_closingPress = press->timestamp();
            // The menu closes on this press; it must not reach the button afterwards.
            m_menu->setAttribute(Qt::WA_NoMouseReplay);
        }
    }
    return IconButton::eventFilter(watched, event);
}

void FilterButton::mousePressEvent(QMouseEvent *event)
{
    // A handed-on press carries the timestamp recorded in eventFilter. It is swallowed once and
    // the record cleared, so the next press opens the menu as usual.
    if (event->button() == Qt::LeftButton && m_closingPress == event->timestamp()) {
        m_closingPress.reset();
        event->accept();
        return;
    }
    IconButton::mousePressEvent(event);
}

} // namespace quorvel
