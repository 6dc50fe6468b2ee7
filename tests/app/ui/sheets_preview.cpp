// Shows one of the three sheets over a themed window, with sample content, and saves a
// picture of it:
//   sheets_preview focus|notes|analytics light|dark WIDTH HEIGHT OUT.png|- [THEME_INDEX]
// With "-" the windows stay open for a screenshot of the real X windows.
// A looking aid, not a test.

#include <QApplication>
#include <QLabel>
#include <QRandomGenerator>
#include <QTimer>
#include <QVBoxLayout>

#include "analytics/views/macos_analytics_sheet.h"
#include "focus/pomodoro_timer.h"
#include "focus/views/focus_sheet.h"
#include "notes/views/macos_notes_sheet.h"
#include "quorvel/toolkit/async.h"
#include "quorvel/toolkit/messenger.h"
#include "services/notification_service.h"
#include "settings/settings_provider.h"
#include "themed_root.h"
#include "ui/sheet_frame.h"

using namespace quorvel;

namespace {

// A sound that does nothing, so the running timer stays silent.
class SilentSound final : public toolkit::AlertSound {
public:
    void play() override {}
};

// Reports every URL as openable and opened without opening anything, so links in the notes sheet
// are inert.
class NoUrls final : public toolkit::UrlOpener {
public:
    bool canOpen(const QUrl &) const override { return true; }
    bool open(const QUrl &) override { return true; }
};

// Fixed at 10:00 on 15 March 2025: the last day of sampleHistory and the date in the label
// beneath.
class TodayClock final : public toolkit::Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2025, 3, 15), QTime(10, 0)); }
};

// The record callback handed to the timer; it ignores its arguments and completes at once.
QCoro::Task<> noRecord(bool, qint64)
{
    co_return;
}

// richNotes is taken by value so the coroutine frame holds its own copy while the sheet is open;
// the pointed-to objects live in main until exec returns.
QCoro::Task<> openNotes(QWidget *anchor, QString richNotes, const ThemeProvider *theme,
                        toolkit::UrlOpener *urls)
{
    co_await MacosNotesSheet::open(anchor, QString(), richNotes, *theme, *urls);
}

// Each insert adds text. A newline insert carries the attributes of its line, such as a heading or
// one of the block kinds.
const char *sampleNotes =
    R"([{"insert":"Release checklist"},{"insert":"\n","attributes":{"heading":2}},)"
    R"({"insert":"Ship the "},{"insert":"billing","attributes":{"b":true}},{"insert":" fix before "},)"
    R"({"insert":"Friday","attributes":{"i":true}},{"insert":"; details in the "},)"
    R"({"insert":"tracker","attributes":{"a":"https://example.com/t"}},{"insert":".\nRun migrations"},)"
    R"({"insert":"\n","attributes":{"block":"cl","checked":true}},{"insert":"Tag the build"},)"
    R"({"insert":"\n","attributes":{"block":"cl"}},{"insert":"Write the notes"},)"
    R"({"insert":"\n","attributes":{"block":"ol"}},{"insert":"Tell support"},)"
    R"({"insert":"\n","attributes":{"block":"ol"}},{"insert":"Keep it small."},)"
    R"({"insert":"\n","attributes":{"block":"quote"}},{"insert":"make release VERSION=2.4"},)"
    R"({"insert":"\n","attributes":{"block":"code"}},{"insert":"Use "},{"insert":"--dry-run","attributes":{"c":true}},)"
    R"({"insert":" first.\n"}])";

QList<TasksTableData> sampleHistory()
{
    QList<TasksTableData> tasks;
    // A fixed seed, so every run draws the same history and the same picture.
    QRandomGenerator random(7);
    for (QDate day(2024, 3, 1); day <= QDate(2025, 3, 15); day = day.addDays(1)) {
        // Weekends (days 6 and 7) get 0 or 1 completed task and weekdays 0 to 5, because bounded
        // excludes its upper limit.
        const int done = day.dayOfWeek() > 5 ? int(random.bounded(2)) : int(random.bounded(6));
        for (int i = 0; i < done; ++i) {
            TasksTableData task;
            // The date followed by the index, for example "2024-03-010", which keeps ids unique
            // within a day.
            task.id = day.toString(Qt::ISODate) + QString::number(i);
            task.dateAssigned = day.toString(Qt::ISODate);
            task.isCompleted = true;
            task.projectId = QStringLiteral("work");
            tasks.append(task);
        }
    }
    return tasks;
}

QList<FocusSession> sampleSessions()
{
    QList<FocusSession> sessions;
    // 40 consecutive days from 1 February 2025, the last being 12 March.
    for (int d = 0; d < 40; ++d) {
        const QString day = QDate(2025, 2, 1).addDays(d).toString(Qt::ISODate);
        sessions.append({day, day, 1500, true});
    }
    return sessions;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // Five arguments after the program name are required; otherwise the usage is printed and the
    // exit code is 2.
    if (argc < 6) {
        qWarning(
            "usage: sheets_preview focus|notes|analytics light|dark WIDTH HEIGHT OUT.png|- [THEME_INDEX]");
        return 2;
    }
    const QByteArray which = argv[1];
    testing::ThemedRoot root;
    // The optional theme index is set before loadSettings so it takes effect; text that is not a
    // number becomes 0.
    if (argc > 6)
        root.preferences.setInt(PreferenceKeys::theme, QByteArray(argv[6]).toInt());
    root.settings.loadSettings();
    // Anything other than "dark" gives the light look.
    root.appearance.setBrightness(qstrcmp(argv[2], "dark") == 0 ? Brightness::dark : Brightness::light);

    // Something beneath the sheet to see it dimmed.
    auto *beneath = new QLabel(QStringLiteral("<h1>Saturday, 15 March</h1><p>3 of 5 tasks complete</p>"
                                              "<h3>TODAY</h3><ul><li>Send the report</li><li>Review the "
                                              "billing fix</li><li>Plan the release</li></ul>"));
    beneath->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    beneath->setContentsMargins(40, 30, 40, 30);
    root.add(beneath);
    // A width or height that is not a number becomes 0.
    root.widget.resize(QByteArray(argv[3]).toInt(), QByteArray(argv[4]).toInt());
    root.widget.show();

    toolkit::Messenger messenger;
    toolkit::InMemoryPreferences preferences;
    NotificationService notifications(messenger, preferences);
    SilentSound sound;
    NoUrls urls;
    PomodoroTimer timer(noRecord, sound, notifications);
    timer.resetPomodoro(25 * 60);
    timer.startPomodoro();
    // 300 ticks into a 25 * 60 session, then a pause and a restart, so the sheet opens on a timer
    // that has already moved and was resumed.
    for (int i = 0; i < 300; ++i)
        timer.tick();
    timer.pausePomodoro();
    timer.startPomodoro();

    // Any name other than focus or notes opens the analytics sheet.
    if (which == "focus")
        toolkit::startDetached(FocusSheet::open(&root.widget, timer, root.theme), "preview");
    else if (which == "notes")
        toolkit::startDetached(openNotes(&root.widget, QString::fromUtf8(sampleNotes), &root.theme, &urls),
                               "preview");
    else
        toolkit::startDetached(
            MacosAnalyticsSheet::open(&root.widget, TaskList(sampleHistory()), sampleSessions(),
                                      {{QStringLiteral("work"), QStringLiteral("Work"), {}},
                                       {QStringLiteral("p"), QStringLiteral("Garden"), {}}},
                                      QStringLiteral("work"), std::make_shared<TodayClock>(), root.theme),
            "preview");

    const QString out = QString::fromLocal8Bit(argv[5]);
    // With "-" nothing is saved; the windows stay until the application is quit.
    if (out == QLatin1String("-"))
        return QApplication::exec();
    // The delay gives the detached open time to build and show the sheet. If no SheetFrame exists
    // by then, no file is written and the program still quits with exit code 0.
    QTimer::singleShot(800, &root.widget, [&root, out] {
        if (auto *sheet = root.widget.findChild<SheetFrame *>())
            sheet->grab().save(out);
        QApplication::quit();
    });
    return QApplication::exec();
}
