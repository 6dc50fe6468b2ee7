/*
 * Opens the new-project dialog from the sidebar button and tries each way out of it. Only a click
 * on Create with a name that is not blank adds a project, which then becomes selected and marked
 * in the sidebar. Every other way out leaves the single seeded "Work" project selected. A second
 * test awaits askNewProjectName in a coroutine and destroys the dialog's parent while it is open,
 * expecting an empty answer.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "screen_fixture.h"
#include "ui/icon_button.h"
#include "workspace/views/date_sidebar.h"
#include "workspace/views/new_project_dialog.h"
#include "workspace/views/sidebar_parts.h"

using namespace quorvel;
using namespace quorvel::testing;

namespace {

// Keeps the names in the order the state lists them, so the checks below test order too, e.g.
// {"Work", "Side project"}.
QStringList projectNames(const WorkspaceState &s)
{
    QStringList names;
    for (const ProjectFolder &p : s.projects())
        names.append(p.name);
    return names;
}

} // namespace

class TestNewProjectDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every way out of the dialog; only "Create" with a name makes a project, and Return in
    // the field never does.
    void waysOut_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("created");
        // The created name is the typed text trimmed: "  Side project " becomes "Side project".
        QTest::newRow("Create, spaces around") << "  Side project "
                                               << "create"
                                               << "Side project";
        // Spaces alone trim to nothing, so Create adds no project.
        QTest::newRow("Create with only spaces") << "   "
                                                 << "create" << QString();
        // Return (and Enter) in the field must leave the dialog open; only the button pressed
        // afterwards decides.
        QTest::newRow("Return, then Cancel") << "Side"
                                             << "return, cancel" << QString();
        QTest::newRow("Return, then Create") << "Side"
                                             << "return, create"
                                             << "Side";
        QTest::newRow("Cancel") << "Side"
                                << "cancel" << QString();
        QTest::newRow("Escape") << "Side"
                                << "escape" << QString();
        QTest::newRow("window closed") << "Side"
                                       << "close" << QString();
    }
    void waysOut()
    {
        QFETCH(QString, typed);
        QFETCH(QString, how);
        QFETCH(QString, created);
        ScreenFixture f;
        f.open();
        QTest::mouseClick(f.screen->sidebar()->newProjectButton(), Qt::LeftButton);
        QTRY_VERIFY(f.find<NewProjectDialog>(QStringLiteral("newProjectDialog")));
        QPointer<NewProjectDialog> dialog = f.find<NewProjectDialog>(QStringLiteral("newProjectDialog"));
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("New project"));
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QCOMPARE(dialog->nameField()->placeholderText(), QStringLiteral("Project name"));
        QTRY_VERIFY(dialog->nameField()->hasFocus());
        QCOMPARE(dialog->cancelButton()->text(), QStringLiteral("Cancel"));
        QCOMPARE(dialog->createButton()->text(), QStringLiteral("Create"));
        QTest::keyClicks(dialog->nameField(), typed);

        // Both the main Return key and the keypad Enter key are tried. Posted events are flushed
        // first, so an accept queued by either key would already have closed the dialog before the
        // visibility check.
        if (how.startsWith(QLatin1String("return"))) {
            QTest::keyClick(dialog->nameField(), Qt::Key_Return);
            QTest::keyClick(dialog->nameField(), Qt::Key_Enter);
            flushPostedEvents();
            QVERIFY(dialog && dialog->isVisible());
        }
        // endsWith lets "create" and "return, create" share one branch, and likewise for cancel.
        if (how.endsWith(QLatin1String("create")))
            QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
        else if (how.endsWith(QLatin1String("cancel")))
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(dialog->nameField(), Qt::Key_Escape);
        else
            dialog->close();
        // The QPointer turns null only once the dialog object is destroyed, so this waits for
        // destruction, not just for hiding.
        QTRY_VERIFY(!dialog);

        // The fixture starts with one project, "Work"; a created project is expected after it.
        const QStringList expected =
            created.isEmpty() ? QStringList{"Work"} : QStringList{QStringLiteral("Work"), created};
        QTRY_COMPARE(projectNames(f.state()), expected);
        // The second check after settling catches a project that would only appear after a late
        // write.
        f.settle();
        QCOMPARE(projectNames(f.state()), expected);
        if (!created.isEmpty()) {
            // The new, empty project is shown, and the sidebar lists and marks it.
            QCOMPARE(f.state().selectedProjectId(), f.state().projects().last().id);
            const QList<SidebarEntry *> entries = f.screen->sidebar()->projectEntries();
            QCOMPARE(entries.size(), 2);
            QCOMPARE(entries.last()->text(), created);
            QVERIFY(entries.last()->isSelected());
        } else {
            // Leaving without a name keeps the seeded project selected.
            QCOMPARE(f.state().selectedProjectId(), QStringLiteral("work"));
        }
    }

    // The window that owns the dialog goes away while it is open: no name, no crash.
    void parentGoesAway()
    {
        auto parent = std::make_unique<QWidget>();
        parent->show();
        // The outer optional tells whether the coroutine has finished; the inner one is the
        // dialog's answer, where nullopt means no name.
        std::optional<std::optional<QString>> answer;
        auto ask = [](QWidget *owner, std::optional<std::optional<QString>> *out) -> QCoro::Task<> {
            *out = co_await askNewProjectName(owner);
        };
        // The task is held in a local so the coroutine stays alive while the parent is torn down.
        QCoro::Task<> task = ask(parent.get(), &answer);
        QTRY_VERIFY(parent->findChild<NewProjectDialog *>());
        QTest::keyClicks(parent->findChild<NewProjectDialog *>()->nameField(), QStringLiteral("Side"));
        // Destroying the parent takes its child dialog with it while the coroutine is still
        // awaiting.
        parent.reset();
        QTRY_VERIFY(answer.has_value());
        // "Side" had been typed, yet the answer is no name at all.
        QCOMPARE(*answer, std::nullopt);
    }
};

QTEST_MAIN(TestNewProjectDialog)
#include "tst_new_project_dialog.moc"
