#pragma once

// The real workspace screen in a live theme, on a real store in a temporary folder, with a
// settable clock and a page stack of its own.

#include <QApplication>
#include <QStackedWidget>
#include <QTest>

#include "quorvel/testing/flush_events.h"
#include "themed_root.h"
#include "ui/page_host.h"
#include "workspace/views/macos_workspace_screen.h"
#include "workspace_fixture.h"

namespace quorvel::testing {

// Pages over the screen as the root view stacks them: the newest shows, the others wait.
class StackPages final : public PageHost {
public:
    explicit StackPages(QStackedWidget &stack)
        : m_stack(stack)
    {
    }
    void pushPage(QWidget *page) override
    {
        ++pushed;
        m_stack.addWidget(page);
        m_stack.setCurrentWidget(page);
    }
    void closePage(QWidget *page) override
    {
        const int at = m_stack.indexOf(page);
        if (at <= 0)
            return;
        while (m_stack.count() > at) {
            QWidget *top = m_stack.widget(m_stack.count() - 1);
            m_stack.removeWidget(top);
            top->deleteLater();
        }
    }
    QWidget *top() const { return m_stack.currentWidget(); }
    int pushed = 0;

private:
    QStackedWidget &m_stack;
};

class ScreenFixture {
public:
    explicit ScreenFixture(const QString &nowIso = QStringLiteral("2025-03-05T09:30:00"))
    {
        // The screen keeps its daily copies in the user's data folder: this one, not the
        // person's running the tests (a test's copy would stand for their day, and the
        // rotation on a test's date would remove their copies).
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());
        clock->set(at(nowIso));
        preferences->setBool(PreferenceKeys::notificationOnboardingAsked, true);
        preferences->setBool(PreferenceKeys::notificationsEnabled, false);
        const QString path = dir.path();
        platform.registerDocumentsFolder([path] { return std::make_shared<TempDocuments>(path); });
        auto prefs = preferences;
        platform.registerPreferences([prefs] { return prefs; });
        auto settable = clock;
        platform.registerClock([settable] { return settable; });
        root.add(&stack);
    }

    ~ScreenFixture()
    {
        // The screen goes before the store's folder and the services it was given.
        while (stack.count()) {
            QWidget *page = stack.widget(0);
            stack.removeWidget(page);
            delete page;
        }
    }

    DatabaseConnection connection() const
    {
        return AppDatabase::openConnection(std::make_shared<TempDocuments>(dir.path()), clock);
    }

    // Writes through a store of its own, closed before the screen opens the file.
    void seed(const QList<TasksTableCompanion> &rows, const QStringList &recordedDays = {})
    {
        AppDatabase db(connection());
        for (const TasksTableCompanion &r : rows)
            await(db.createTask(r));
        for (const QString &day : recordedDays)
            await(db.recordStandupDay(day));
        await(db.close());
    }
    // The demo history a new file is given at its first start, before any day is recorded.
    void seedDemoHistory()
    {
        AppDatabase db(connection());
        await(db.seedWorkDemoHistory());
        await(db.close());
    }
    void seedProject(const QString &id, const QString &name)
    {
        AppDatabase db(connection());
        await(db.createProject(id, name));
        await(db.close());
    }

    // Builds the screen, not yet shown: its first load has started but nothing has come back.
    MacosWorkspaceScreen &create(QSize size = QSize(1180, 760))
    {
        SettingsPageServices settingsPage;
        settingsPage.settings = &root.settings;
        settingsPage.theme = &root.theme;
        settingsPage.notifications = &notifications;
        settingsPage.messenger = &messenger;
        screen = new MacosWorkspaceScreen(platform, notifications, pages, std::move(settingsPage));
        stack.addWidget(screen);
        root.widget.resize(size);
        return *screen;
    }

    // Shows the window and makes it the active one.
    void show()
    {
        root.widget.show();
        root.widget.activateWindow();
        if (!QTest::qWaitForWindowActive(&root.widget, awaitLimitMs))
            fail("the window did not become active");
    }

    // Builds and shows the screen; with `waitForLoad`, returns once every day is loaded.
    MacosWorkspaceScreen &open(bool waitForLoad = true, QSize size = QSize(1180, 760))
    {
        create(size);
        show();
        if (waitForLoad &&
            !QTest::qWaitFor([this] { return screen->state().isHistoryLoaded(); }, awaitLimitMs))
            fail("the first load did not complete");
        return *screen;
    }

    // Ends the test: what follows a wait that gave up would only look at the wrong screen.
    [[noreturn]] static void fail(const char *what)
    {
        qCritical("%s", what); // QtTest names no exception that ends a test
        throw AwaitTimeout(what);
    }

    WorkspaceState &state() const { return screen->state(); }

    // A barrier for what must not happen: behind the store's queue (one worker, in order) and
    // the events posted here, three times over, since a write's reload is queued only once
    // the write is back.
    void settle() const
    {
        for (int round = 0; round < 3; ++round) {
            (void)await(screen->state().database().getAllTasks());
            flushPostedEvents();
        }
    }

    // What the screen's store holds now.
    QList<TasksTableData> stored() const { return await(screen->state().database().getAllTasks()).toList(); }

    // Where the screen's daily copies go.
    QString backupFolder() const { return dir.filePath(QStringLiteral("data/Quorvel/Quorvel/backups")); }

    template<class T> T *find(const QString &name) const { return root.widget.findChild<T *>(name); }

    QTemporaryDir dir;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<toolkit::InMemoryPreferences> preferences =
        std::make_shared<toolkit::InMemoryPreferences>();
    toolkit::PluginRegistry platform;
    toolkit::Messenger messenger;
    NotificationService notifications{messenger, *preferences};
    ThemedRoot root;
    QStackedWidget stack;
    StackPages pages{stack};
    MacosWorkspaceScreen *screen = nullptr;
};

} // namespace quorvel::testing
