/*
 * Builds the workspace screen. It creates a workspace state from the plugins' database folder,
 * clock, preferences and alert sound, the notification service and a placeholder user. It shows a
 * busy bar and a hidden error label that follow the state's loading and error signals. The state
 * is started only after those signals are connected, and it is torn down when the screen is
 * destroyed.
 */
#include "workspace/macos_workspace_screen.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "services/notification_service.h"
#include "workspace/workspace_state.h"
#include "workspace/workspace_user.h"

namespace quorvel {

namespace {
// Until the real views arrive, every question is answered "no" and nothing is opened.
class PlaceholderUser final : public WorkspaceUser {
public:
    // Every prompt finishes at once with no answer, false or no result, and every call that would
    // open something or show a message does nothing.
    QCoro::Task<std::optional<QString>> askProjectName() override { co_return std::nullopt; }
    QCoro::Task<std::optional<RichNotesResult>> editNotes(QString, std::optional<QString>) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<bool> askToAllowNotifications() override { co_return false; }
    QCoro::Task<bool> askFocusNotifications(FocusPrompt) override { co_return false; }
    void showMessageBar(const QString &, const QString &, std::function<void()>) override {}
    void openFocusSheet() override {}
    void openAnalytics(const QList<TasksTableData> &, const QList<FocusSession> &, const QList<ProjectFolder> &,
                       const QString &) override
    {
    }
    void openSettings() override {}
};
} // namespace

// The state receives a reference to the placeholder user, which this screen owns.
MacosWorkspaceScreen::MacosWorkspaceScreen(const AppContext &context, QWidget *parent)
    : QWidget(parent), m_context(context), m_user(std::make_unique<PlaceholderUser>()),
      m_state(std::make_unique<WorkspaceState>(
          AppDatabase::openConnection(context.plugins->documentsFolderPtr(), context.plugins->clockPtr()),
          context.plugins->clockPtr(), NotificationService::instance(), context.plugins->preferencesPtr(),
          context.plugins->alertSound(), *m_user))
{
    setObjectName(QStringLiteral("workspaceScreen"));
    auto *layout = new QVBoxLayout(this);
    auto *progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("loadingIndicator"));
    // A range of 0 to 0 makes the bar an endless busy indicator.
    progress->setRange(0, 0);
    progress->setMaximumWidth(160);
    layout->addWidget(progress, 0, Qt::AlignCenter);
    auto *error = new QLabel(this);
    error->setObjectName(QStringLiteral("loadError"));
    error->setWordWrap(true);
    error->hide();
    layout->addWidget(error, 0, Qt::AlignCenter);

    // The bar shows only while loading with no error, so an error hides it even before loading
    // ends.
    connect(m_state.get(), &WorkspaceState::isLoadingChanged, progress,
            [this, progress] { progress->setVisible(m_state->isLoading() && m_state->loadError().isEmpty()); });
    // Each error change updates the text, shows the label only when that text is not empty, and
    // rechecks the bar.
    connect(m_state.get(), &WorkspaceState::loadErrorChanged, error, [this, progress, error] {
        error->setText(m_state->loadError());
        error->setVisible(!m_state->loadError().isEmpty());
        progress->setVisible(m_state->isLoading() && m_state->loadError().isEmpty());
    });
    // Called after the connections, so any change the state signals while starting is seen.
    m_state->start();
}

MacosWorkspaceScreen::~MacosWorkspaceScreen()
{
    // Tears the state down before the members that hold it are destroyed.
    m_state->teardown();
}

} // namespace quorvel
