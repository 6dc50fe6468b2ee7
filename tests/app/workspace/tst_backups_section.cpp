#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "../ui/tab_cycle.h"
#include "screen_fixture.h"
#include "workspace/views/backups_section.h"
#include "workspace/views/restore_dialog.h"

using namespace quorvel;
using namespace quorvel::testing;

namespace {

// After the history every new file starts with, so today is its last day with items.
const QString today = QStringLiteral("2026-09-10");
const QString todayText = QStringLiteral("Thu, 10 Sep 2026");
const QString todayCopy = QStringLiteral("tasks-2026-09-10.sqlite");

// The settings page over a workspace on one seeded task, once the day's own copy is made.
struct BackupsFixture : ScreenFixture {
    BackupsFixture()
        : ScreenFixture(today + QStringLiteral("T09:30:00"))
    {
        seed({row(QStringLiteral("old"), today, 0, QStringLiteral("work"), false, false, std::nullopt,
                  QStringLiteral("Kept in the copy"))},
             {today});
        open();
        base = stored().size();
    }
    BackupsSection *openSettings()
    {
        state().openSettings();
        auto *found = find<BackupsSection>(QStringLiteral("backupsSection"));
        if (found)
            QTest::qWaitFor(
                [found] { return found->lastBackup()->text().startsWith(QLatin1String("Last")); });
        return found;
    }
    void addTasks(int count)
    {
        const qsizetype before = state().tasksForDate().size();
        for (int i = 0; i < count; ++i)
            await(state().addTask(TaskKind::task));
        QTRY_COMPARE(state().tasksForDate().size(), before + count);
    }
    QStringList titlesShown() const
    {
        QStringList titles;
        for (const TasksTableData &r : state().tasksForDate())
            titles.append(r.title);
        return titles;
    }
    QStringList backupFiles() const
    {
        return QDir(backupFolder()).entryList({QStringLiteral("tasks-*.sqlite")}, QDir::Files, QDir::Name);
    }
    // Presses "Restore…" and waits for the dialog.
    RestoreDialog *openRestore(BackupsSection *section)
    {
        QTest::mouseClick(section->restoreButton(), Qt::LeftButton);
        if (!QTest::qWaitFor([this] { return find<RestoreDialog>(QStringLiteral("restoreDialog")); }, 10000))
            return nullptr;
        auto *dialog = find<RestoreDialog>(QStringLiteral("restoreDialog"));
        (void)QTest::qWaitForWindowExposed(dialog);
        return dialog;
    }
    QString figure(RestoreDialog *dialog, const QString &name) const
    {
        return dialog->findChild<QLabel *>(name)->text();
    }
    // The rows the file holds once open: the seeded task and the starting history.
    qsizetype base = 0;
};

QStringList rowTexts(const QTreeWidget *list, int row)
{
    QStringList texts;
    for (int c = 0; c < list->columnCount(); ++c)
        texts.append(list->topLevelItem(row)->text(c));
    return texts;
}

} // namespace

class TestBackupsSection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The day's copy made after the first load shows as the newest; "Back up now" makes it
    // again from what the file holds now, with progress, then the result.
    void backUpNow()
    {
        BackupsFixture f;
        BackupsSection *section = f.openSettings();
        QVERIFY(section);
        QCOMPARE(section->lastBackup()->text(), QStringLiteral("Last backup: ") + todayText);
        QCOMPARE(f.backupFiles(), QStringList{todayCopy});
        QCOMPARE(await(f.state().listBackups()).first().figures.tasks, f.base);

        f.addTasks(2);
        QTest::mouseClick(section->backUpNowButton(), Qt::LeftButton);
        QVERIFY(section->isBusy());
        QVERIFY(section->findChild<QWidget *>(QStringLiteral("backupProgress"))->isVisible());
        QTRY_VERIFY(!section->isBusy());
        QVERIFY(!section->findChild<QWidget *>(QStringLiteral("backupProgress"))->isVisible());
        QVERIFY2(section->status()->text().startsWith(
                     QStringLiteral("Backed up and verified: %1 tasks").arg(f.base + 2)),
                 qPrintable(section->status()->text()));
        const QList<BackupCopy> copies = await(f.state().listBackups());
        QCOMPARE(copies.size(), 1);
        QCOMPARE(copies.first().figures.tasks, f.base + 2);

        // The next day's press adds a copy beside it; the page names the newest.
        f.clock->set(at(QStringLiteral("2026-09-11T08:00:00")));
        QTest::mouseClick(section->backUpNowButton(), Qt::LeftButton);
        QTRY_COMPARE(section->lastBackup()->text(), QStringLiteral("Last backup: Fri, 11 Sep 2026"));
        QCOMPARE(f.backupFiles(), (QStringList{todayCopy, QStringLiteral("tasks-2026-09-11.sqlite")}));
    }

    // Where no copy can be written: "No backup yet" with the daily backup's failure, and
    // "Back up now" says why it failed.
    void backUpFails()
    {
        ScreenFixture f;
        // A file where the folder of copies should be.
        QVERIFY(QDir().mkpath(QFileInfo(f.backupFolder()).path()));
        QFile blocker(f.backupFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        f.open();
        f.settle();
        f.state().openSettings();
        auto *section = f.find<BackupsSection>(QStringLiteral("backupsSection"));
        QVERIFY(section);
        f.settle();
        // The failed daily backup, beside "Last backup", naming the folder.
        QCOMPARE(section->lastBackup()->text(),
                 QStringLiteral("No backup yet\nThe daily backup to %1 failed: ").arg(f.backupFolder()) +
                     QStringLiteral("The backups folder could not be created: ") + f.backupFolder());
        QTest::mouseClick(section->backUpNowButton(), Qt::LeftButton);
        QTRY_VERIFY(!section->isBusy());
        QVERIFY2(section->status()->text().startsWith(QLatin1String("The backup failed: ")),
                 qPrintable(section->status()->text()));
        // Nothing is offered for restore, and the workspace goes on.
        QTest::mouseClick(section->restoreButton(), Qt::LeftButton);
        QTRY_VERIFY(!section->isBusy());
        QVERIFY(!f.find<RestoreDialog>(QStringLiteral("restoreDialog")));
        await(f.state().addTask(TaskKind::task));
    }

    // The list shows every verified copy; the preview puts the chosen copy's figures beside
    // the current file's. Cancelling, by the button, Escape or closing, changes nothing.
    void cancelChangesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("closing the window") << "close";
    }
    void cancelChangesNothing()
    {
        QFETCH(QString, how);
        BackupsFixture f;
        BackupsSection *section = f.openSettings();
        QVERIFY(section);
        f.addTasks(2);
        await(f.state().database().createProject(QStringLiteral("home"), QStringLiteral("Home")));
        RestoreDialog *dialog = f.openRestore(section);
        QVERIFY(dialog);
        QVERIFY(dialog->isModal() || dialog->windowModality() != Qt::NonModal);
        QCOMPARE(dialog->list()->topLevelItemCount(), 1);
        const qint64 size = QFileInfo(f.backupFolder() + u'/' + todayCopy).size();
        QCOMPARE(rowTexts(dialog->list(), 0),
                 (QStringList{todayText, backupSizeText(size), QString::number(f.base), todayText}));
        QCOMPARE(f.figure(dialog, "copyTasks"), QString::number(f.base));
        QCOMPARE(f.figure(dialog, "currentTasks"), QString::number(f.base + 2));
        // A screen reader reads the figure, and what it counts beside it.
        for (const auto &[name, counts] :
             {std::pair{"copyTasks", "This copy, Tasks"}, std::pair{"currentTasks", "Current file, Tasks"}}) {
            QAccessibleInterface *read =
                QAccessible::queryAccessibleInterface(dialog->findChild<QLabel *>(QLatin1String(name)));
            QCOMPARE(read->text(QAccessible::Name), f.figure(dialog, QLatin1String(name)));
            QCOMPARE(read->text(QAccessible::Description), QLatin1String(counts));
        }
        QCOMPARE(f.figure(dialog, "copyProjects"), QStringLiteral("1"));
        QCOMPARE(f.figure(dialog, "currentProjects"), QStringLiteral("2"));
        QCOMPARE(f.figure(dialog, "copyLastDay"), todayText);
        QCOMPARE(f.figure(dialog, "currentLastDay"), todayText);

        if (how == QLatin1String("cancel"))
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(dialog->list(), Qt::Key_Escape);
        else
            dialog->close();
        QTRY_VERIFY(!f.find<RestoreDialog>(QStringLiteral("restoreDialog")));
        QTRY_VERIFY(!section->isBusy());
        f.settle();
        QCOMPARE(f.stored().size(), f.base + 2);
        QCOMPARE(f.state().tasksForDate().size(), 3);
        QCOMPARE(f.backupFiles(), QStringList{todayCopy});
        QVERIFY(section->status()->isHidden());
    }

    // "Restore" brings the copy's rows into the workspace on screen, and the file it replaced
    // comes back as a copy of its own; the page lists it at once.
    void confirmRestores()
    {
        BackupsFixture f;
        BackupsSection *section = f.openSettings();
        QVERIFY(section);
        f.addTasks(2);
        RestoreDialog *dialog = f.openRestore(section);
        QVERIFY(dialog);
        AppDatabase *before = &f.state().database();
        QTest::mouseClick(dialog->restoreButton(), Qt::LeftButton);
        QTRY_VERIFY(!section->isBusy());
        QVERIFY2(
            section->status()->text().startsWith(QStringLiteral("Restored the copy of %1.").arg(todayText)),
            qPrintable(section->status()->text()));
        QVERIFY(&f.state().database() != before);
        QTRY_COMPARE(f.titlesShown(), QStringList{QStringLiteral("Kept in the copy")});
        QCOMPARE(f.stored().size(), f.base);
        const QStringList files = f.backupFiles();
        QCOMPARE(files.size(), 2);
        QVERIFY2(files.contains(todayCopy), qPrintable(files.join(u',')));

        // The before-restore copy holds the three rows and can be restored in turn.
        dialog = f.openRestore(section);
        QVERIFY(dialog);
        QCOMPARE(dialog->list()->topLevelItemCount(), 2);
        int saved = -1;
        for (int i = 0; i < 2; ++i)
            if (dialog->list()->topLevelItem(i)->text(0).endsWith(QLatin1String("(before a restore)")))
                saved = i;
        QVERIFY(saved >= 0);
        dialog->list()->setCurrentItem(dialog->list()->topLevelItem(saved));
        QCOMPARE(f.figure(dialog, "copyTasks"), QString::number(f.base + 2));
        QCOMPARE(f.figure(dialog, "currentTasks"), QString::number(f.base));
        QTest::mouseClick(dialog->restoreButton(), Qt::LeftButton);
        QTRY_COMPARE(f.state().tasksForDate().size(), 3);
        QTRY_VERIFY(!section->isBusy());
    }

    // A copy gone between the listing and the press: the error is shown, the workspace
    // keeps its file and its store.
    void refusedRestoreChangesNothing()
    {
        BackupsFixture f;
        BackupsSection *section = f.openSettings();
        QVERIFY(section);
        f.addTasks(1);
        RestoreDialog *dialog = f.openRestore(section);
        QVERIFY(dialog);
        QVERIFY(QFile::remove(f.backupFolder() + u'/' + todayCopy));
        AppDatabase *before = &f.state().database();
        QTest::mouseClick(dialog->restoreButton(), Qt::LeftButton);
        QTRY_VERIFY(!section->isBusy());
        QVERIFY2(section->status()->text().startsWith(QLatin1String("The backup was not restored: ")),
                 qPrintable(section->status()->text()));
        QCOMPARE(&f.state().database(), before);
        QCOMPARE(f.state().tasksForDate().size(), 2);
        await(f.state().addTask(TaskKind::task));
        QCOMPARE(f.stored().size(), f.base + 2);
    }

    // Tab reaches both buttons by their names, and every control of the dialog.
    void keyboard()
    {
        BackupsFixture f;
        BackupsSection *section = f.openSettings();
        QVERIFY(section);
        // Round the whole page from its back button.
        f.pages.top()->findChild<QWidget *>(QStringLiteral("backButton"))->setFocus(Qt::TabFocusReason);
        QStringList names;
        for (const TabStop &stop : tabCycle())
            names.append(stop.objectName + QLatin1Char('=') + stop.accessibleName);
        const qsizetype backUp = names.indexOf(QStringLiteral("backUpNowButton=Back up now"));
        QVERIFY2(backUp > 0, qPrintable(names.join(u',')));
        QCOMPARE(names.value(backUp + 1), QStringLiteral("restoreButton=Restore\u2026"));

        RestoreDialog *dialog = f.openRestore(section);
        QVERIFY(dialog);
        QTRY_COMPARE(QApplication::focusWidget(), dialog->list());
        names.clear();
        for (const TabStop &stop : tabCycle())
            names.append(stop.objectName + QLatin1Char('=') + stop.accessibleName);
        QCOMPARE(names, (QStringList{"cancelButton=Cancel", "confirmRestoreButton=Restore"}));
        QCOMPARE(QAccessible::queryAccessibleInterface(dialog->list())->text(QAccessible::Name),
                 QStringLiteral("Backups"));
        // Return restores nothing: only the button does.
        QTest::keyClick(dialog->list(), Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        QTest::keyClick(dialog->list(), Qt::Key_Escape);
        QTRY_VERIFY(!f.find<RestoreDialog>(QStringLiteral("restoreDialog")));
    }
};

QTEST_MAIN(TestBackupsSection)
#include "tst_backups_section.moc"
