#include "workspace/views/macos_workspace_screen.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "quorvel/toolkit/async.h"
#include "quorvel/toolkit/plugin_registry.h"
#include "services/notification_service.h"
#include "settings/theme_provider.h"
#include "ui/after_first_paint.h"
#include "ui/message_bar_stack.h"
#include "ui/style.h"
#include "workspace/standup_message.h"
#include "workspace/views/date_sidebar.h"
#include "workspace/views/focus_button.h"
#include "workspace/views/main_area.h"
#include "workspace/views/screen_workspace_user.h"
#include "workspace/views/search_results.h"
#include "workspace/views/sidebar_area.h"
#include "workspace/views/workspace_shortcuts.h"
#include "workspace/views/workspace_toolbar.h"
#include "workspace/workspace_state.h"

namespace quorvel {

namespace {
const QString couldNotSave = QStringLiteral("Could not save: ");
} // namespace

MacosWorkspaceScreen::MacosWorkspaceScreen(const toolkit::PluginRegistry &platform,
                                           NotificationService &notifications, PageHost &pages,
                                           SettingsPageServices settingsPage, QWidget *parent)
    : QWidget(parent)
    , m_pages(pages)
    , m_settingsPage(std::move(settingsPage))
    , m_bars(new MessageBarStack(*m_settingsPage.theme, *this))
    , m_user(
          std::make_unique<ScreenWorkspaceUser>(*this, *m_bars, pages, m_settingsPage, platform.clockPtr()))
    , m_state(std::make_unique<WorkspaceState>(
          AppDatabase::openConnection(platform.documentsFolderPtr(), platform.clockPtr(),
                                      AppDatabase::userBackupFolder()),
          platform.clockPtr(), notifications, platform.preferencesPtr(), platform.alertSound(), *m_user))
{
    setObjectName(QStringLiteral("workspaceScreen"));
    m_user->setTimer(m_state->pomodoro());
    m_user->setWorkspace(*m_state);
    m_state->watchSystemResume(platform.systemResumePtr());
    // The store opens and reads on its own thread while the views below are built; what it
    // hands back arrives through the event loop, after they are all connected.
    m_state->start();
    setSurfaceRole(this, SurfaceRole::surface);
    const ThemeProvider &theme = *m_settingsPage.theme;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_toolbar = new WorkspaceToolbar(*m_state, theme, this);
    column->addWidget(m_toolbar);
    auto *divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("toolbarDivider"));
    setDivider(divider);
    column->addWidget(divider);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_sidebarArea = new SidebarArea(*m_state, theme, this);
    body->addWidget(m_sidebarArea);
    m_mainArea = new MainArea(*m_state, theme, this);
    body->addWidget(m_mainArea, 1);
    column->addLayout(body, 1);

    connect(m_sidebarArea, &SidebarArea::sidebarCreated, this, &MacosWorkspaceScreen::chainSidebar);
    chainSidebar(m_sidebarArea->sidebar());
    connect(m_toolbar, &WorkspaceToolbar::resultsWanted, this,
            [this] { m_mainArea->searchResults()->focusFirstResult(); });
    connect(m_state.get(), &WorkspaceState::writeFailed, m_bars,
            [bars = m_bars](const QString &problem) { bars->showError(couldNotSave + problem); });
    connect(m_state.get(), &WorkspaceState::backupFailed, m_bars,
            [bars = m_bars](const QString &problem) { bars->showError(problem); });
    // Once the day is shown the loading page is gone: a later failure to read the other days
    // is said in a bar, taken away when a retry succeeds.
    connect(m_state.get(), &WorkspaceState::loadErrorChanged, this, &MacosWorkspaceScreen::showLoadProblem);
    // The bar never claims a failure that no longer holds.
    connect(m_state.get(), &WorkspaceState::writesSaved, m_bars, [bars = m_bars] {
        // Only a refusal: the one error bar may say something else by now.
        MessageBar *error = bars->errorBar();
        if (error && error->text().startsWith(couldNotSave))
            error->dismiss();
    });
    connect(m_state.get(), &WorkspaceState::fileCheckFailed, m_bars, [bars = m_bars](const QString &problem) {
        bars->showError(problem + QStringLiteral(". Nothing more is saved to it."));
    });

    m_shortcuts = new WorkspaceShortcuts(*this, *m_state, [this] { return overlayOpen(); });
    connect(m_toolbar, &WorkspaceToolbar::standupRequested, this, &MacosWorkspaceScreen::copyStandup);
    connect(m_shortcuts, &WorkspaceShortcuts::standupRequested, this, &MacosWorkspaceScreen::copyStandup);
    m_bars->raise();

    runAfterFirstPaint(this, [this] { m_state->firstFrameDrawn(); });
}

MacosWorkspaceScreen::~MacosWorkspaceScreen()
{
    m_state->teardown();
    // Views listen to the state: they go before it does.
    delete m_toolbar;
    delete m_sidebarArea;
    delete m_mainArea;
}

DateSidebar *MacosWorkspaceScreen::sidebar() const
{
    return m_sidebarArea->sidebar();
}

bool MacosWorkspaceScreen::overlayOpen() const
{
    return m_user->overlayOpen();
}

void MacosWorkspaceScreen::showLoadProblem()
{
    const QString error = m_state->loadError();
    if (error.isEmpty() || m_state->isLoading()) {
        // The loading page shows it, or it no longer holds.
        if (m_loadBar)
            m_loadBar->dismiss();
        return;
    }
    const QString text = m_state->historyWait();
    if (m_loadBar && !m_loadBar->isHidden()) {
        m_loadBar->setText(text);
        return;
    }
    m_loadBar = m_bars->showMessage(text, QStringLiteral("Try again"), [state = m_state.get()] {
        toolkit::startDetached(state->loadTasks(), "reload (try again)");
    });
}

void MacosWorkspaceScreen::copyStandup()
{
    // Until every day is loaded the day before may be missing, and "- nothing" would be wrong.
    if (!m_state->isHistoryLoaded()) {
        if (m_standupBar)
            m_standupBar->dismiss();
        m_standupBar = m_bars->showMessage(
            QStringLiteral("The standup needs every day loaded. ") + m_state->historyWait(), QString(), {});
        return;
    }
    const QString text =
        standupMessage(m_state->tasks(), m_state->selectedProjectId(), m_state->selectedDate().date());
    // text/plain; the window system keeps asking us for it while the window is hidden.
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    if (m_standupBar)
        m_standupBar->dismiss();
    m_standupBar = m_bars->showMessage(QStringLiteral("Standup copied"), QString(), {});
}

void MacosWorkspaceScreen::chainSidebar(DateSidebar *sidebar)
{
    // A sidebar made after the rest of the screen comes after the toolbar in Tab order.
    if (!sidebar)
        return;
    QWidget *previous = m_toolbar->focusButton();
    for (QWidget *next : sidebar->tabChain()) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    }
}

} // namespace quorvel
