#include "workspace/views/macos_workspace_screen.h"

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include "focus/views/focus_notifications_dialog.h"
#include "quorvel/toolkit/plugin_registry.h"
#include "services/notification_service.h"
#include "services/views/notification_offer_dialog.h"
#include "ui/after_first_paint.h"
#include "ui/page_host.h"
#include "workspace/workspace_state.h"
#include "workspace/workspace_user.h"

namespace quorvel {

namespace {
// Until the real views arrive, the two notification prompts are the real dialogs (the
// offer is shown once only, so it must not be answered on the user's behalf); every other
// question is answered "no" and nothing is opened but the settings page.
class PlaceholderUser final : public WorkspaceUser {
public:
    explicit PlaceholderUser(MacosWorkspaceScreen *screen)
        : m_screen(screen)
        , m_offer(screen)
        , m_focusPrompt(screen)
    {
    }
    QCoro::Task<std::optional<QString>> askProjectName() override { co_return std::nullopt; }
    QCoro::Task<std::optional<RichNotesResult>> editNotes(QString, std::optional<QString>) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<bool> askToAllowNotifications() override { return m_offer.askToAllowNotifications(); }
    QCoro::Task<bool> askFocusNotifications(FocusPrompt prompt) override
    {
        return m_focusPrompt.askFocusNotifications(std::move(prompt));
    }
    void showMessageBar(const QString &, const QString &, std::function<void()>) override {}
    void openFocusSheet() override {}
    void openAnalytics(const TaskList &, const QList<FocusSession> &, const QList<ProjectFolder> &,
                       const QString &) override
    {
    }
    void openSettings() override { m_screen->openSettings(); }

private:
    MacosWorkspaceScreen *m_screen;
    DialogNotificationOfferAsker m_offer;
    DialogFocusPromptAsker m_focusPrompt;
};

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// A read-only summary of the shown day, standing in for the day view.
QString daySummaryHtml(const WorkspaceState &state)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QList<TasksTableData> &tasks = state.tasksForDate();
    const QList<TasksTableData> &blockers = state.blockersForDate();
    const bool today = state.isToday();
    qsizetype done = 0;
    for (const TasksTableData &task : tasks)
        done += task.isCompleted ? 1 : 0;

    QString html = QStringLiteral("<h1>") +
                   escaped(english.toString(state.selectedDate().date(), QStringLiteral("dddd, d MMMM"))) +
                   QStringLiteral("</h1><p>");
    html += today ? QStringLiteral("%1 of %2 tasks complete").arg(done).arg(tasks.size())
                  : QStringLiteral("Historical standup \u00B7 changes are saved");
    html += QStringLiteral("</p>");
    const auto section = [&html](const QString &title, const QList<TasksTableData> &rows,
                                 const QString &empty) {
        html += QStringLiteral("<h3>") + title + QStringLiteral("</h3>");
        if (rows.isEmpty()) {
            html += QStringLiteral("<p>") + empty + QStringLiteral("</p>");
            return;
        }
        html += QStringLiteral("<ul>");
        for (const TasksTableData &row : rows) {
            const QString title = row.title.isEmpty() ? QStringLiteral("Untitled task") : row.title;
            html += QStringLiteral("<li>") +
                    (row.isCompleted ? QStringLiteral("\u2713 <s>") + escaped(title) + QStringLiteral("</s>")
                                     : escaped(title)) +
                    QStringLiteral("</li>");
        }
        html += QStringLiteral("</ul>");
    };
    section(QStringLiteral("TODAY"), tasks,
            today ? QStringLiteral("Add the first task for today.")
                  : QStringLiteral("No tasks were recorded."));
    section(QStringLiteral("BLOCKERS"), blockers,
            today ? QStringLiteral("Nothing blocking progress.")
                  : QStringLiteral("No blockers were recorded."));
    return html;
}
} // namespace

MacosWorkspaceScreen::MacosWorkspaceScreen(const toolkit::PluginRegistry &platform,
                                           NotificationService &notifications, PageHost &pages,
                                           SettingsPageServices settingsPage, QWidget *parent)
    : QWidget(parent)
    , m_pages(pages)
    , m_settingsPage(std::move(settingsPage))
    , m_user(std::make_unique<PlaceholderUser>(this))
    , m_state(std::make_unique<WorkspaceState>(
          AppDatabase::openConnection(platform.documentsFolderPtr(), platform.clockPtr(),
                                      AppDatabase::userBackupFolder()),
          platform.clockPtr(), notifications, platform.preferencesPtr(), platform.alertSound(), *m_user))
{
    setObjectName(QStringLiteral("workspaceScreen"));
    auto *layout = new QVBoxLayout(this);
    auto *progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("loadingIndicator"));
    progress->setRange(0, 0);
    progress->setMaximumWidth(160);
    layout->addWidget(progress, 0, Qt::AlignCenter);
    auto *error = new QLabel(this);
    error->setObjectName(QStringLiteral("loadError"));
    error->setWordWrap(true);
    error->hide();
    layout->addWidget(error, 0, Qt::AlignCenter);

    auto *day = new QLabel(this);
    day->setObjectName(QStringLiteral("daySummary"));
    day->setTextFormat(Qt::RichText);
    day->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    day->setWordWrap(true);
    day->setMaximumWidth(820);
    day->hide();
    layout->addWidget(day, 1, Qt::AlignHCenter | Qt::AlignTop);

    const auto showDay = [this, day] {
        day->setVisible(!m_state->isLoading());
        if (!m_state->isLoading())
            day->setText(daySummaryHtml(*m_state));
    };
    connect(m_state.get(), &WorkspaceState::dayListsChanged, day, showDay);
    connect(m_state.get(), &WorkspaceState::isLoadingChanged, progress, [this, progress, showDay] {
        progress->setVisible(m_state->isLoading() && m_state->loadError().isEmpty());
        showDay();
    });
    connect(m_state.get(), &WorkspaceState::loadErrorChanged, error, [this, progress, error] {
        error->setText(m_state->loadError());
        error->setVisible(!m_state->loadError().isEmpty());
        progress->setVisible(m_state->isLoading() && m_state->loadError().isEmpty());
    });
    m_state->watchSystemResume(platform.systemResumePtr());
    // Ctrl+comma; while a page covers the workspace, the hidden screen's keys are asleep.
    auto *settings = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), this);
    settings->setObjectName(QStringLiteral("settingsShortcut"));
    connect(settings, &QShortcut::activated, this, [this] { m_user->openSettings(); });

    m_state->start();
    runAfterFirstPaint(this, [this] { m_state->firstFrameDrawn(); });
}

void MacosWorkspaceScreen::openSettings()
{
    m_pages.pushPage(new MacosSettingsScreen(m_settingsPage, m_pages));
}

MacosWorkspaceScreen::~MacosWorkspaceScreen()
{
    m_state->teardown();
}

} // namespace quorvel
