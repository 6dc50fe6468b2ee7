// Writes a realistic history into DOCUMENTS/tasks.sqlite through the real store: this week of
// three projects, some days of last month and of last year, tasks and blockers, notes, open
// and completed items. Dates count back from TODAY (yyyy-MM-dd, default: the real today).
// With QUORVEL_SEED_CROWD=1 in the environment, a crowded one: 40 projects, 200 more items today.
//   e2e_seed DOCUMENTS [TODAY]
#include "quorvel/testing/await.h"
#include "quorvel/testing/path_folder.h"

#include <QCoreApplication>
#include <QDate>
#include <QTextStream>

#include "database/app_database.h"

using namespace quorvel;

namespace {

// Returns the same instant on every call, so every time the store reads while seeding is 08:00 on
// TODAY.
class FixedClock final : public toolkit::Clock {
public:
    explicit FixedClock(QDateTime now)
        : m_now(std::move(now))
    {
    }
    QDateTime now() const override { return m_now; }

private:
    QDateTime m_now;
};

// daysAgo counts back from TODAY, project is a project id, and a null notes becomes an empty
// string in the row.
struct Item {
    int daysAgo;
    const char *project;
    const char *title;
    bool blocker;
    bool completed;
    const char *notes;
};

// Newest first within a day; the order within a day is the priority.
constexpr Item items[] = {
    {0, "work", "Review the checkout pull request", false, false, nullptr},
    {0, "work", "Write release notes for 2.4", false, true, "- [x] fixes\n- [ ] new export screen"},
    {0, "work", "Fix rounding in invoice totals", false, false, "Totals differ by a cent on **VAT** lines."},
    {0, "work", "Waiting on API keys from the payment provider", true, false, nullptr},
    {0, "mobile", "Test offline mode on the tablet", false, false, nullptr},
    {0, "mobile", "Crash when sharing an invoice", true, false, "Seen on Android 14 only."},
    {0, "hiring", "Prepare questions for Thursday interview", false, false, nullptr},
    {1, "work", "Review the checkout pull request", false, false, nullptr},
    {1, "work", "Standup notes for the platform team", false, true, nullptr},
    {1, "work", "Pair with Dana on the search index", false, true, "Index rebuild takes 40 s; try batching."},
    {1, "mobile", "Update the app store screenshots", false, true, nullptr},
    {2, "work", "Plan the sprint demo", false, true, nullptr},
    {2, "work", "Invoice export times out for large accounts", true, true, nullptr},
    {2, "hiring", "Shortlist candidates for the backend role", false, true, nullptr},
    {3, "work", "Migrate the billing cron jobs", false, true, "Moved to the new scheduler."},
    {3, "mobile", "Design review of the invoice screen", false, true, nullptr},
    {4, "work", "Quarterly report figures", false, true, nullptr},
    {32, "work", "Retro: what slowed the release", false, true, "- flaky tests\n- late design changes"},
    {33, "work", "Draft the on-call handbook", false, true, nullptr},
    {35, "mobile", "Invoice PDF preview renders blank pages", false, true, nullptr},
    {40, "hiring", "Write the job posting", false, true, nullptr},
    {300, "work", "Set up the staging database", false, true, nullptr},
    {400, "mobile", "Prototype invoice scanning with the camera", false, true, "Works with good light only."},
    {420, "work", "Kick-off for the invoice redesign", false, true, nullptr},
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc < 2) {
        err << "usage: e2e_seed DOCUMENTS [TODAY]\n";
        return 2;
    }
    const QString documents = QString::fromLocal8Bit(argv[1]);
    // An unparsable TODAY gives an invalid QDate, which the next check turns into exit code 2.
    const QDate today =
        argc > 2 ? QDate::fromString(QString::fromLatin1(argv[2]), Qt::ISODate) : QDate::currentDate();
    if (!today.isValid()) {
        err << "TODAY must be yyyy-MM-dd\n";
        return 2;
    }
    // 8 * 3600 seconds after the start of TODAY, that is 08:00.
    auto clock = std::make_shared<FixedClock>(today.startOfDay().addSecs(8 * 3600));
    AppDatabase db(AppDatabase::openConnection(std::make_shared<testing::PathFolder>(documents), clock));
    try {
        testing::await(db.createProject(QStringLiteral("mobile"), QStringLiteral("Mobile app")));
        testing::await(db.createProject(QStringLiteral("hiring"), QStringLiteral("Hiring")));
        // Keyed by day followed by project, for example "2025-03-05work"; operator[] starts a new
        // key at 0, so today's four work items get priorities 0 to 3 and today's two mobile items
        // 0 and 1.
        QHash<QString, qint64> priority;
        int n = 0;
        for (const Item &item : items) {
            const QString day = today.addDays(-item.daysAgo).toString(Qt::ISODate);
            const QString project = QString::fromLatin1(item.project);
            TasksTableCompanion row;
            // n counts over all items, so ids stay distinct even where a title repeats on two
            // days, as the checkout review on days 0 and 1 does.
            row.id = QStringLiteral("seed_%1_%2").arg(day).arg(n++);
            row.title = QString::fromUtf8(item.title);
            row.dateCreated = day;
            row.dateAssigned = day;
            row.dateWorkedOn = std::optional<QString>(day);
            row.isCompleted = item.completed;
            row.isBlocker = item.blocker;
            // Notes are always set, to an empty string when the item has none.
            row.notes = std::optional<QString>(item.notes ? QString::fromUtf8(item.notes) : QString());
            row.priority = priority[day + project]++;
            row.projectId = project;
            testing::await(db.createTask(row));
        }
        if (qEnvironmentVariableIntValue("QUORVEL_SEED_CROWD") == 1) {
            const QStringList names{QStringLiteral("Website relaunch"), QStringLiteral("Customer portal"),
                                    QStringLiteral("Data warehouse"),   QStringLiteral("Security audit"),
                                    QStringLiteral("Onboarding flow"),  QStringLiteral("Partner API")};
            // Adds 37 projects, crowd4 to crowd40; each name comes from the list by p modulo 6
            // plus the number, so p = 4 gives "Onboarding flow 4".
            for (int p = 4; p <= 40; ++p)
                testing::await(db.createProject(QStringLiteral("crowd%1").arg(p),
                                                names.at(p % names.size()) + QStringLiteral(" %1").arg(p)));
            const QString day = today.toString(Qt::ISODate);
            // All 200 rows go to work today, and share the counter with the seeded items, so they
            // take priorities 4 to 203 after today's four work items.
            for (int i = 0; i < 200; ++i) {
                TasksTableCompanion row;
                row.id = QStringLiteral("crowd_%1_%2").arg(day).arg(i);
                // Every 17th row from i = 5 (5, 22, 39, …) gets a long title; the rest are "Item
                // 1" to "Item 200".
                row.title = i % 17 == 5 ? QStringLiteral("Follow up %1: collect the open questions from the "
                                                         "review, sort them by owner and send the list round")
                                              .arg(i)
                                        : QStringLiteral("Item %1 of a long day").arg(i + 1);
                row.dateCreated = day;
                row.dateAssigned = day;
                row.dateWorkedOn = std::optional<QString>(day);
                // Every third row, from i = 0, is completed; i = 24, 49, … 199 gives eight
                // blockers.
                row.isCompleted = i % 3 == 0;
                row.isBlocker = i % 25 == 24;
                row.notes = std::optional<QString>(QString());
                row.priority = priority[day + QStringLiteral("work")]++;
                row.projectId = QStringLiteral("work");
                testing::await(db.createTask(row));
            }
        }
        // Every day of the history was a working day, today too: nothing is carried at start.
        QStringList days;
        // Days come only from the item table; the crowd rows are all on TODAY, which daysAgo 0
        // already puts in the list.
        for (const Item &item : items)
            days.append(today.addDays(-item.daysAgo).toString(Qt::ISODate));
        // Several items share a day, and each day must be recorded once.
        days.removeDuplicates();
        for (const QString &day : std::as_const(days))
            testing::await(db.recordStandupDay(day));
        // Closed inside the try, so a failing close also ends in exit code 1.
        testing::await(db.close());
    } catch (const std::exception &error) {
        err << "e2e_seed: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
