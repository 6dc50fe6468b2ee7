// The day view's UI-thread time over a long history, each case beside a floor in the same
// run: a reload after a toggle, switching to another day of 40 rows, and a keystroke in a
// title. Time is the UI thread's CPU time (the store works on its own thread).
#include "quorvel/testing/await.h"
#include "quorvel/testing/fake_alert_sound.h"
#include "quorvel/testing/fake_clock.h"
#include "quorvel/testing/path_folder.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <ctime>
#include <memory>

#include "database/date_key.h"
#include "history_generator.h"
#include "quorvel/toolkit/messenger.h"
#include "quorvel/toolkit/plugin_registry.h"
#include "services/notification_service.h"
#include "settings/app_settings.h"
#include "settings/appearance_source.h"
#include "settings/settings_provider.h"
#include "settings/theme_provider.h"
#include "ui/theme_applier.h"
#include "workspace/views/daily_workspace.h"
#include "workspace/views/task_row.h"
#include "workspace/views/task_section.h"
#include "workspace/workspace_state.h"
#include "workspace/workspace_user.h"

using namespace quorvel;

namespace {

// Answers every workspace prompt with nothing or false, and ignores requests to show a bar or open
// a sheet, so no dialog can stop a timed loop.
class SilentUser final : public WorkspaceUser {
public:
    QCoro::Task<std::optional<QString>> askProjectName() override { co_return std::nullopt; }
    QCoro::Task<std::optional<RichNotesResult>> editNotes(QString, std::optional<QString>) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<bool> askToAllowNotifications() override { co_return false; }
    QCoro::Task<bool> askFocusNotifications(FocusPrompt) override { co_return false; }
    void showMessageBar(const QString &, const QString &, std::function<void()>) override {}
    void openFocusSheet() override {}
    void openAnalytics(const TaskList &, const QList<FocusSession> &, const QList<ProjectFolder> &,
                       const QString &) override
    {
    }
    void openSettings() override {}
};

// Reads only the CPU time used by the calling thread, in seconds, so the store's own thread and
// time spent waiting are not counted; for example, tv_sec 2 and tv_nsec 500000000 give 2.5.
double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

constexpr int rowsPerDay = 40;

// A workspace on a copy of a generated history with two extra days of 40 rows each (notes
// on half of them), shown with or without the day view in a themed window.
struct Fixture {
    // The extra rows are written through a separate connection that is closed before
    // WorkspaceState opens its own, so the state's first load sees all 80 of them.
    Fixture(qint64 rows, bool withView)
    {
        history = bench::cachedHistory(bench::HistoryShape{rows});
        bench::copyHistoryTo(history, dir.path());
        const QDate last = dateOfKey(history.lastDay);
        dayA = dateKeyOf(last.addDays(1));
        dayB = dateKeyOf(last.addDays(2));
        // Sets "now" to 10:00 on the last generated day, which puts dayA one day and dayB two days
        // after it.
        clock->set(last.startOfDay().addSecs(10 * 3600));
        preferences->setBool(PreferenceKeys::notificationOnboardingAsked, true);
        preferences->setBool(PreferenceKeys::notificationsEnabled, false);
        {
            AppDatabase db(
                AppDatabase::openConnection(std::make_shared<testing::PathFolder>(dir.path()), clock));
            for (const QString &day : {dayA, dayB}) {
                for (int i = 0; i < rowsPerDay; ++i) {
                    TasksTableCompanion c;
                    c.id = day + QStringLiteral("_bench_") + QString::number(i);
                    c.title = QStringLiteral("Review the billing change number %1").arg(i);
                    // Every third row (i = 0, 3, …, 39, so 14 of 40) is dated as created on the
                    // history's first day; the rest are created on their own day.
                    c.dateCreated = i % 3 == 0 ? history.firstDay : day;
                    c.dateAssigned = day;
                    // Rows 34 to 39 are blockers, which leaves 34 plain rows for the day's task
                    // list.
                    c.isBlocker = i >= 34;
                    // Only even rows get notes, so 20 of each day's 40 rows have them.
                    if (i % 2 == 0)
                        // Each day's notes differ: a switch cannot keep what another day drew.
                        c.notes =
                            QStringLiteral("## Plan for %1\n\n- check the *numbers* of %2\n- ask `finance`")
                                .arg(day)
                                .arg(i);
                    c.priority = i;
                    c.projectId = QStringLiteral("work");
                    testing::await(db.createTask(c));
                }
            }
            testing::await(db.close());
        }
        state = std::make_unique<WorkspaceState>(
            AppDatabase::openConnection(std::make_shared<testing::PathFolder>(dir.path()), clock), clock,
            notifications, preferences, sound, user);
        state->start();
        while (!state->isHistoryLoaded() && state->loadError().isEmpty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        bench::requireWholeHistory(history, state->tasks().size() - 2 * rowsPerDay);
        state->selectDate(dateOfKey(dayA).startOfDay());
        settings.loadSettings();
        // The layout and the plain field belong to the window; the plain field is the target of
        // the keystroke floor.
        auto *layout = new QVBoxLayout(&window);
        plain = new QLineEdit(&window);
        layout->addWidget(plain);
        if (withView) {
            // The window is built with the day view or without it, so the floors can show how much
            // of the work is the view's own. Here is the full set of comments.
            view = new DailyWorkspace(*state, theme, &window);
            layout->addWidget(view);
        }
        window.resize(1000, 900);
        window.show();
        // Runs one pass of pending events so that first-show layout and painting are not charged
        // to the first timed iteration.
        QCoreApplication::processEvents();
    }
    // Deletes the view, which was built over *state, before the state is released; deleting a null
    // view does nothing.
    ~Fixture()
    {
        delete view;
        state.reset();
    }

    bench::HistoryFile history;
    QTemporaryDir dir;
    QString dayA;
    QString dayB;
    std::shared_ptr<testing::FakeClock> clock = std::make_shared<testing::FakeClock>();
    std::shared_ptr<toolkit::InMemoryPreferences> preferences =
        std::make_shared<toolkit::InMemoryPreferences>();
    toolkit::Messenger messenger;
    NotificationService notifications{messenger, *preferences};
    SilentUser user;
    testing::FakeAlertSound sound;
    std::unique_ptr<WorkspaceState> state;
    toolkit::InMemoryPreferences settingsPreferences;
    SettingsProvider settings{settingsPreferences};
    FixedAppearanceSource appearance;
    ThemeProvider theme{settings, appearance};
    QWidget window;
    ThemeApplier applier{theme, window};
    QLineEdit *plain = nullptr;
    DailyWorkspace *view = nullptr;
};

// Holds fixtures keyed by row count and whether the view is shown, static so that main can clear
// them while the application still exists.
std::map<std::pair<qint64, bool>, std::unique_ptr<Fixture>> &fixtures()
{
    static std::map<std::pair<qint64, bool>, std::unique_ptr<Fixture>> made;
    return made;
}

std::unique_ptr<Fixture> &slotFor(qint64 rows, bool withView)
{
    return fixtures()[{rows, withView}];
}

// When the wanted key changes, the previous fixture is destroyed before the new one is made; for
// example, moving from {100000, false} to {100000, true} rebuilds, and coming back to an earlier
// key builds it again.
Fixture &fixtureFor(benchmark::State &state, bool withView)
{
    // One fixture alive at a time: two windows would paint each other's work.
    static std::pair<qint64, bool> current{-1, false};
    const std::pair<qint64, bool> wanted{state.range(0), withView};
    // The −1 in the starting value means nothing has been made yet, so nothing is reset on the
    // first call.
    if (current != wanted && current.first >= 0)
        slotFor(current.first, current.second).reset();
    current = wanted;
    auto &slot = slotFor(wanted.first, withView);
    if (!slot)
        slot = std::make_unique<Fixture>(wanted.first, withView);
    return *slot;
}

// Lets layout and painting run, as the next frame would.
void settle()
{
    QCoreApplication::processEvents();
}

void toggleReload(benchmark::State &state, bool withView)
{
    Fixture &f = fixtureFor(state, withView);
    for (auto _ : state) {
        // The row is fetched again on each pass, outside the timed span, because every reload
        // replaces the list; the day must hold at least four non-blocker rows, and it holds 34.
        const TasksTableData row = f.state->tasksForDate().at(3);
        const double start = threadCpuSeconds();
        // Waits for the write and the reload; only this thread's CPU time is measured, so the
        // store thread's share is left out.
        testing::await(f.state->toggleTask(row));
        settle();
        // Manual time is needed because sizes() turns on UseManualTime.
        state.SetIterationTime(threadCpuSeconds() - start);
    }
}
void BM_Floor_ToggleReload_NoView(benchmark::State &state)
{
    toggleReload(state, false);
}
void BM_ToggleReload_DayView(benchmark::State &state)
{
    toggleReload(state, true);
}

void switchDay(benchmark::State &state, bool withView)
{
    Fixture &f = fixtureFor(state, withView);
    // The fixture starts on dayA, so the first pass goes to dayB, and each pass after that lands
    // on the other day.
    bool toB = true;
    for (auto _ : state) {
        const QDateTime day = dateOfKey(toB ? f.dayB : f.dayA).startOfDay();
        toB = !toB;
        const double start = threadCpuSeconds();
        f.state->selectDate(day);
        settle();
        state.SetIterationTime(threadCpuSeconds() - start);
    }
    // Counts the two lists of the last day selected, taken after the loop ends.
    state.counters["rows"] = double(f.state->tasksForDate().size() + f.state->blockersForDate().size());
}
void BM_Floor_SwitchDay_NoView(benchmark::State &state)
{
    switchDay(state, false);
}
void BM_SwitchDay_DayView(benchmark::State &state)
{
    switchDay(state, true);
}

void keystroke(benchmark::State &state, bool intoRow)
{
    Fixture &f = fixtureFor(state, true);
    // Goes back to dayA and settles first, so row 5 of the title list belongs to a known day
    // whatever the previous case left selected.
    f.state->selectDate(dateOfKey(f.dayA).startOfDay());
    settle();
    // Needs at least six rows in the tasks section; dayA has 34 non-blocker rows.
    QLineEdit *field = intoRow ? f.view->tasksSection()->rows().at(5)->titleField() : f.plain;
    field->setFocus();
    settle();
    int n = 0;
    for (auto _ : state) {
        // Alternates X and Backspace so each pair restores the text; with 200 iterations the field
        // ends where it began.
        const Qt::Key key = (n++ % 2) ? Qt::Key_Backspace : Qt::Key_X;
        // Backspace carries empty text; only X inserts a character.
        const QString text = key == Qt::Key_X ? QStringLiteral("x") : QString();
        const double start = threadCpuSeconds();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(field, &release);
        settle();
        state.SetIterationTime(threadCpuSeconds() - start);
    }
}
void BM_Floor_Keystroke_PlainField(benchmark::State &state)
{
    keystroke(state, false);
}
void BM_Keystroke_Title(benchmark::State &state)
{
    keystroke(state, true);
}

// Reads QUORVEL_BENCH_SIZES, a comma-separated list such as "10000,100000" that registers two
// runs, and uses 100000 when the variable is unset.
void sizes(benchmark::internal::Benchmark *b)
{
    const QByteArray env = qgetenv("QUORVEL_BENCH_SIZES");
    const QList<QByteArray> parts = env.isEmpty() ? QList<QByteArray>{"100000"} : env.split(',');
    for (const QByteArray &p : parts)
        b->Arg(p.toLongLong());
    // The reported time is the per-iteration CPU seconds passed to SetIterationTime, shown in
    // milliseconds.
    b->Unit(benchmark::kMillisecond)->UseManualTime();
}

} // namespace

// Each floor is registered just before its case, and the fixed iteration counts keep every pair
// comparable.
BENCHMARK(BM_Floor_ToggleReload_NoView)->Apply(sizes)->Iterations(30);
BENCHMARK(BM_ToggleReload_DayView)->Apply(sizes)->Iterations(30);
BENCHMARK(BM_Floor_SwitchDay_NoView)->Apply(sizes)->Iterations(30);
BENCHMARK(BM_SwitchDay_DayView)->Apply(sizes)->Iterations(30);
BENCHMARK(BM_Floor_Keystroke_PlainField)->Apply(sizes)->Iterations(200);
BENCHMARK(BM_Keystroke_Title)->Apply(sizes)->Iterations(200);

int main(int argc, char **argv)
{
    // Set before QApplication is constructed, so the application picks up both.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QUORVEL_REDUCED_MOTION", "1");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Before the application: a store result still queued to it would be dropped while its
    // event list is locked, and dropping a result posts an event.
    fixtures().clear();
    // The fixtures have already been destroyed by this point, while the QApplication still exists.
    benchmark::Shutdown();
    return 0;
}
