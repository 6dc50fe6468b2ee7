/*
 * Stacks three pages (a loading page holding a busy indicator and an error label, the search
 * results, and the day view) and shows one of them whenever the state's loading flag, load error
 * or search text changes. choosePage reads only the state, so it can run at any moment; the
 * constructor runs it once so the first page is right before any signal arrives.
 */
#include "workspace/views/main_area.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/busy_indicator.h"
#include "ui/style.h"
#include "workspace/views/daily_workspace.h"
#include "workspace/views/search_results.h"
#include "workspace/workspace_state.h"

namespace quorvel {

MainArea::MainArea(WorkspaceState &state, const ThemeProvider &theme, QWidget *parent)
    : QStackedWidget(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("mainArea"));

    m_loading = new QWidget(this);
    m_loading->setObjectName(QStringLiteral("loadingPage"));
    // The stretches above and below keep the indicator and the error in the vertical middle of the
    // page.
    auto *centre = new QVBoxLayout(m_loading);
    centre->addStretch(1);
    m_busy = new BusyIndicator(theme, m_loading);
    m_busy->setObjectName(QStringLiteral("loadingIndicator"));
    centre->addWidget(m_busy, 0, Qt::AlignHCenter);
    m_error = plainLabel(m_loading);
    m_error->setObjectName(QStringLiteral("loadError"));
    m_error->setWordWrap(true);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setMaximumWidth(560);
    setTextStyle(m_error, TextStyleId::bodyLarge);
    setTextRole(m_error, TextRole::error);
    centre->addWidget(m_error, 0, Qt::AlignHCenter);
    centre->addStretch(1);
    addWidget(m_loading);

    m_results = new SearchResults(state, theme, this);
    addWidget(m_results);
    m_dayView = new DailyWorkspace(state, theme, this);
    addWidget(m_dayView);

    // All three signals lead to the same choice, so their order of arrival does not matter.
    connect(&state, &WorkspaceState::isLoadingChanged, this, &MainArea::choosePage);
    connect(&state, &WorkspaceState::loadErrorChanged, this, &MainArea::choosePage);
    connect(&state, &WorkspaceState::searchTextChanged, this, &MainArea::choosePage);
    choosePage();
}

void MainArea::choosePage()
{
    // During loading an empty error shows the spinner alone and a non-empty one shows the text
    // alone; they are never both visible.
    if (m_state.isLoading()) {
        const QString error = m_state.loadError();
        m_error->setText(error);
        m_error->setVisible(!error.isEmpty());
        m_busy->setVisible(error.isEmpty());
        setCurrentWidget(m_loading);
        return;
    }
    // Hidden, not just covered: it stops spinning, and says the load is over.
    m_busy->hide();
    QWidget *page = m_state.showsSearchResults() ? static_cast<QWidget *>(m_results) : m_dayView;
    // When the page stays the same nothing is switched, and the focus is not moved.
    if (currentWidget() == page)
        return;
    // The keyboard follows the content that takes the place of the one it was in.
    QWidget *focus = QApplication::focusWidget();
    // This must be worked out before setCurrentWidget, while currentWidget() is still the page
    // being left.
    const bool hadFocus = focus && (currentWidget() == focus || currentWidget()->isAncestorOf(focus));
    setCurrentWidget(page);
    if (hadFocus)
        page->setFocus(Qt::OtherFocusReason);
}

} // namespace quorvel
