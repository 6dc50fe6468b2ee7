// Shows the day view of a busy day on a real store and saves a picture of it:
//   day_view_preview light|dark OUT.png
// A looking aid, not a test.

#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>

#include "themed_root.h"
#include "workspace/views/daily_workspace.h"
#include "workspace/views/task_row.h"
#include "workspace/views/task_section.h"
#include "workspace_fixture.h"

using namespace quorvel;
using namespace quorvel::testing;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // The application is constructed first, so Qt's own command-line options are handled before
    // the argument count is checked; a missing argument exits with 2.
    if (argc < 3) {
        qWarning("usage: day_view_preview light|dark OUT.png");
        return 2;
    }
    const QString day = QStringLiteral("2025-03-05");
    Workspace w;
    // Wraps row() for the one day and the "work" project, overriding the creation date only when
    // one is given.
    auto item = [&](const QString &id, const QString &title, qint64 priority, bool blocker = false,
                    bool completed = false, std::optional<QString> notes = std::nullopt,
                    const QString &created = {}) {
        TasksTableCompanion c =
            row(id, day, priority, QStringLiteral("work"), blocker, completed, notes, title);
        if (!created.isEmpty())
            c.dateCreated = created;
        return c;
    };
    // Seeds six rows for the day, covering completed, blocker, noted and untitled items, and
    // records the day itself.
    w.seed({item(QStringLiteral("t1"), QStringLiteral("Ship the billing export"), 0, false, true),
            item(QStringLiteral("t2"), QStringLiteral("Review Maria's pull request on the sync engine"), 1,
                 false, false,
                 QStringLiteral("## Review points\n\n- check the *retry* path\n- ask about `batch_size`\n- "
                                "see [the plan](https://example.org)"),
                 QStringLiteral("2025-02-12")),
            item(QStringLiteral("t3"), QStringLiteral("Write the release notes"), 2),
            item(QStringLiteral("t4"), QStringLiteral("Fix the flaky login test"), 3, false, true,
                 std::nullopt, QStringLiteral("2025-03-03")),
            item(QStringLiteral("t5"), QString(), 4),
            item(QStringLiteral("b1"), QStringLiteral("Waiting on the staging database credentials"), 0, true,
                 false, QStringLiteral("Asked **ops** on Monday."), QStringLiteral("2025-03-04"))},
           {day});
    WorkspaceState &state = w.startAndLoad();
    ThemedRoot root;
    // Any first argument other than "dark" gives the light look.
    root.appearance.setBrightness(qstrcmp(argv[1], "dark") == 0 ? Brightness::dark : Brightness::light);
    auto *view = root.add(new DailyWorkspace(state, root.theme));
    root.widget.resize(980, 900);
    root.widget.show();
    // Selects t3 after showing, then lets the selection's repaint run before the hover.
    state.selectRow(QStringLiteral("t3"));
    QApplication::processEvents();
    // The pointer over the second row.
    TaskRow *hovered = view->tasksSection()->row(QStringLiteral("t2"));
    // A synthetic enter event with every position at (10,10), sent straight to the row, gives it
    // its hover look without moving the real pointer.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QApplication::sendEvent(hovered, &enter);
    // Several rounds let the events posted by the hover and selection run before the grab.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    // Exits with 0 when the picture is saved and 1 when saving fails.
    return root.widget.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
