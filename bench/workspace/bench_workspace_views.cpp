// The workspace screen's UI-thread work over a long history, with the real widgets on the
// offscreen platform: a search keystroke with the result list's update and repaint, another
// day chosen in the sidebar with the main area's rebuild, the sidebar shown, and the focus
// button's once-a-second redraw. Each beside a floor: drawing a whole frame of the same
// window with nothing changed.
#include "quorvel/testing/fake_clock.h"
#include "quorvel/testing/path_folder.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHash>
#include <QPaintEvent>
#include <QRegion>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

#include "focus/pomodoro_timer.h"
#include "history_generator.h"
#include "quorvel/toolkit/messenger.h"
#include "quorvel/toolkit/plugin_registry.h"
#include "services/notification_service.h"
#include "settings/app_settings.h"
#include "settings/appearance_source.h"
#include "settings/settings_provider.h"
#include "settings/theme_provider.h"
#include "ui/motion.h"
#include "ui/page_host.h"
#include "ui/theme_applier.h"
#include "workspace/views/date_sidebar.h"
#include "workspace/views/focus_button.h"
#include "workspace/views/history_model.h"
#include "workspace/views/macos_workspace_screen.h"
#include "workspace/views/search_field.h"
#include "workspace/views/workspace_toolbar.h"
#include "workspace/workspace_state.h"

using namespace quorvel;

namespace {

class NoPages final : public PageHost {
public:
    void pushPage(QWidget *page) override { delete page; }
    void closePage(QWidget *) override {}
};

// Counts the widgets that painted, and where in the window they painted.
class PaintCounter final : public QObject {
public:
    void watch(QWidget *root)
    {
        root->installEventFilter(this);
        for (QWidget *w : root->findChildren<QWidget *>())
            w->installEventFilter(this);
    }
    QHash<QObject *, int> paints;
    QRegion painted; // in the window's coordinates, every widget but `exempt`
    QWidget *exempt = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints[watched];
            auto *widget = static_cast<QWidget *>(watched);
            if (widget != exempt)
                painted += static_cast<QPaintEvent *>(event)->region().translated(
                    widget->mapTo(widget->window(), QPoint()));
        }
        return false;
    }
};

// Lets the window lay out and paint what the last change marked.
void drawFrame()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}

// The real screen on a copy of a generated history, "today" being its last day, in a live
// theme, 1180 x 760, shown.
struct Fixture {
    explicit Fixture(qint64 rows)
    {
        history = bench::cachedHistory(bench::HistoryShape{rows});
        bench::copyHistoryTo(history, dir.path());
        clock->set(QDate::fromString(history.lastDay, Qt::ISODate).startOfDay().addSecs(10 * 3600));
        preferences->setBool(PreferenceKeys::notificationOnboardingAsked, true);
        preferences->setBool(PreferenceKeys::notificationsEnabled, false);
        const QString path = dir.path();
        platform.registerDocumentsFolder([path] { return std::make_shared<testing::PathFolder>(path); });
        auto prefs = preferences;
        platform.registerPreferences([prefs] { return prefs; });
        auto fixed = clock;
        platform.registerClock([fixed] { return fixed; });
        settings.loadSettings();
        auto *layout = new QVBoxLayout(&root);
        layout->setContentsMargins(0, 0, 0, 0);
        SettingsPageServices settingsPage;
        settingsPage.settings = &settings;
        settingsPage.theme = &theme;
        settingsPage.notifications = &notifications;
        settingsPage.messenger = &messenger;
        screen = new MacosWorkspaceScreen(platform, notifications, pages, std::move(settingsPage));
        layout->addWidget(screen);
        root.resize(1180, 760);
        root.show();
        while (!screen->state().isHistoryLoaded() && screen->state().loadError().isEmpty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        bench::requireWholeHistory(history, screen->state().tasks().size());
        drawFrame();
    }
    ~Fixture() { delete screen; }

    WorkspaceState &state() const { return screen->state(); }

    bench::HistoryFile history;
    QTemporaryDir dir;
    std::shared_ptr<testing::FakeClock> clock = std::make_shared<testing::FakeClock>();
    std::shared_ptr<toolkit::InMemoryPreferences> preferences =
        std::make_shared<toolkit::InMemoryPreferences>();
    toolkit::PluginRegistry platform;
    toolkit::Messenger messenger;
    NotificationService notifications{messenger, *preferences};
    NoPages pages;
    toolkit::InMemoryPreferences settingsStore;
    SettingsProvider settings{settingsStore};
    FixedAppearanceSource appearance;
    ThemeProvider theme{settings, appearance};
    QWidget root;
    ThemeApplier applier{theme, root};
    MacosWorkspaceScreen *screen = nullptr;
};

std::map<qint64, std::unique_ptr<Fixture>> &fixtures()
{
    static std::map<qint64, std::unique_ptr<Fixture>> made;
    return made;
}

Fixture &fixtureFor(qint64 rows)
{
    auto &slot = fixtures()[rows];
    if (!slot)
        slot = std::make_unique<Fixture>(rows);
    return *slot;
}

void clearSearch(Fixture &f)
{
    f.state().setSearchText(QString());
    drawFrame();
}

// Floor: one whole frame of the window, every widget drawn, nothing changed.
void BM_Floor_WholeFrame(benchmark::State &state)
{
    Fixture &f = fixtureFor(state.range(0));
    for (auto _ : state) {
        f.root.update();
        drawFrame();
    }
}

// Floor of the search: a plain loop over titles and notes lower-cased beforehand.
void BM_Floor_SearchPreLowered(benchmark::State &state)
{
    Fixture &f = fixtureFor(state.range(0));
    std::vector<QString> titles;
    std::vector<QString> notes;
    for (const TasksTableData &row : f.state().tasks()) {
        titles.push_back(row.title.toLower());
        notes.push_back(row.notes.value_or(QString()).toLower());
    }
    const QString query = QStringLiteral("billing");
    for (auto _ : state) {
        qsizetype hits = 0;
        for (size_t i = 0; i < titles.size(); ++i)
            hits += titles[i].contains(query) || notes[i].contains(query);
        benchmark::DoNotOptimize(hits);
    }
}

// Ours: a keystroke in the search field whose text does not extend the previous one (a full
// pass over the history), the results list reset and the changed part of the window drawn.
void BM_SearchKeystrokeWithView(benchmark::State &state)
{
    Fixture &f = fixtureFor(state.range(0));
    f.state().showSearch();
    SearchField *field = f.screen->toolbar()->searchField();
    field->setText(QStringLiteral("release"));
    drawFrame();
    bool flip = false;
    for (auto _ : state) {
        field->setText(flip ? QStringLiteral("release") : QStringLiteral("billing"));
        flip = !flip;
        drawFrame();
    }
    state.counters["results"] = double(f.state().searchResults().size());
    clearSearch(f);
}

// Ours: typing "billing" letter by letter, each letter drawn.
void BM_SearchTypingWithView(benchmark::State &state)
{
    Fixture &f = fixtureFor(state.range(0));
    f.state().showSearch();
    SearchField *field = f.screen->toolbar()->searchField();
    const QString word = QStringLiteral("billing");
    qsizetype typed = 0;
    for (auto _ : state) {
        typed = typed % word.size() + 1;
        field->setText(word.left(typed));
        drawFrame();
    }
    clearSearch(f);
}

// Ours: another day chosen in the sidebar, as a click does: the selection, the sidebar's two
// marks, the main area's day rebuilt, and the frame drawn. Alternates between today and the
// newest earlier day of the month.
void BM_SelectDayInSidebar(benchmark::State &state)
{
    Fixture &f = fixtureFor(state.range(0));
    DateSidebar *sidebar = f.screen->sidebar();
    const HistoryModel *model = sidebar->historyModel();
    // Today (the history's last day) and the newest earlier day of the project.
    const QDate todayDate = f.state().selectedDate().date();
    QDate earlierDate;
    for (const QDate &d : f.state().availableDates()) {
        if (d < todayDate && (!earlierDate.isValid() || d > earlierDate))
            earlierDate = d;
    }
    if (!earlierDate.isValid()) {
        state.SkipWithError("needs two days");
        return;
    }
    // The earlier day may lie in another month: choosing it once opens its month, and its
    // month stays open when today is chosen again.
    f.state().selectDate(earlierDate.startOfDay());
    drawFrame();
    state.counters["earlier_day_rows"] =
        double(f.state().tasksForDate().size() + f.state().blockersForDate().size());
    f.state().selectDate(todayDate.startOfDay());
    drawFrame();
    state.counters["today_rows"] =
        double(f.state().tasksForDate().size() + f.state().blockersForDate().size());
    const int today = model->rowOf(HistoryModel::dayKeyOf(todayDate));
    const int earlier = model->rowOf(HistoryModel::dayKeyOf(earlierDate));
    if (today < 0 || earlier < 0) {
        state.SkipWithError("the two days are not both shown");
        return;
    }
    bool flip = false;
    for (auto _ : state) {
        Q_EMIT sidebar->historyView()->rowActivated(flip ? today : earlier);
        flip = !flip;
        drawFrame();
    }
    Q_EMIT sidebar->historyView()->rowActivated(today);
    drawFrame();
}

// Ours: showing the sidebar (made afresh: grouping every day once, the open groups' rows)
// and drawing the frame; hiding it is not timed.
void BM_ShowSidebar(benchmark::State &state)
{
    Fixture &f = fixtureFor(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        f.state().setShowSidebar(false);
        drawFrame();
        state.ResumeTiming();
        f.state().setShowSidebar(true);
        drawFrame();
    }
    state.counters["days"] = double(f.state().availableDates().size());
}

// Floor of the focus button: repainting that button alone.
void BM_Floor_RepaintFocusButton(benchmark::State &state)
{
    Fixture &f = fixtureFor(state.range(0));
    FocusButton *button = f.screen->toolbar()->focusButton();
    for (auto _ : state) {
        button->update();
        drawFrame();
    }
}

// Ours: one tick of a running countdown and the redraw it causes. other_widgets_painted
// counts the other widgets that drew (the button's ancestors, under it);
// pixels_painted_outside_button what they drew beyond its area (it must be 0).
void BM_FocusTick(benchmark::State &state)
{
    Fixture &f = fixtureFor(state.range(0));
    PomodoroTimer &timer = f.state().pomodoro();
    timer.resetPomodoro(24 * 3600);
    timer.startPomodoro();
    drawFrame();
    FocusButton *button = f.screen->toolbar()->focusButton();
    PaintCounter counter;
    counter.exempt = button;
    counter.watch(&f.root);
    for (auto _ : state) {
        timer.tick();
        drawFrame();
    }
    int others = 0;
    for (auto it = counter.paints.cbegin(); it != counter.paints.cend(); ++it) {
        if (it.key() != button)
            ++others;
    }
    // The button is not opaque: the widgets under it paint its area, and only that.
    state.counters["other_widgets_painted"] = others;
    const QRect buttonArea(button->mapTo(button->window(), QPoint()), button->size());
    qint64 outside = 0;
    for (const QRect &r : counter.painted.subtracted(buttonArea))
        outside += qint64(r.width()) * r.height();
    state.counters["pixels_painted_outside_button"] = double(outside);
    state.counters["button_paints"] = counter.paints.value(button);
    timer.resetPomodoro();
    drawFrame();
}

void sizes(benchmark::internal::Benchmark *b)
{
    const QByteArray env = qgetenv("QUORVEL_BENCH_SIZES");
    const QList<QByteArray> parts = env.isEmpty() ? QList<QByteArray>{"10000", "100000"} : env.split(',');
    for (const QByteArray &p : parts)
        b->Arg(p.toLongLong());
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_Floor_WholeFrame)->Apply(sizes);
BENCHMARK(BM_Floor_SearchPreLowered)->Apply(sizes);
BENCHMARK(BM_SearchKeystrokeWithView)->Apply(sizes);
BENCHMARK(BM_SearchTypingWithView)->Apply(sizes);
BENCHMARK(BM_SelectDayInSidebar)->Apply(sizes);
BENCHMARK(BM_ShowSidebar)->Apply(sizes);
BENCHMARK(BM_Floor_RepaintFocusButton)->Apply(sizes);
BENCHMARK(BM_FocusTick)->Apply(sizes);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Every change drawn at once: animations would spread the work over frames.
    Motion::setEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Widgets go before the application does.
    fixtures().clear();
    benchmark::Shutdown();
    return 0;
}
