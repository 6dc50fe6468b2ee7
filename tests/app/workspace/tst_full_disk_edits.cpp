// A disk that fills while a title is typed, met as SQLite itself meets it: the fault layer,
// SQLite's default VFS in this test, answers SQLITE_FULL to writes of the journal, or of the
// database at the commit. The row says "Not saved" and keeps the text while the file keeps
// the stored title; the next write that succeeds writes it too, and one refused last is
// written when the workspace goes away.

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "fault_vfs.h"
#include "themed_root.h"
#include "workspace/views/daily_workspace.h"
#include "workspace/views/task_row.h"
#include "workspace/views/task_row_button.h"
#include "workspace/views/task_section.h"
#include "workspace_fixture.h"

using namespace quorvel;
using namespace quorvel::testing;

namespace {

const QString today = QStringLiteral("2025-03-05");

// The title of a row as the file holds it, read past the store and its fault layer from a
// copy of the file and its journal: a failed commit may leave a hot journal, which the next
// opening plays back, and the copy is opened so, leaving the store's file as it is.
QString titleInFile(const QString &path, const QString &id)
{
    QTemporaryDir copy;
    const QString target = QDir(copy.path()).filePath(QStringLiteral("tasks.sqlite"));
    for (const QString &suffix : {QString(), QStringLiteral("-journal")}) {
        if (QFile::exists(path + suffix))
            QFile::copy(path + suffix, target + suffix);
    }
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(target).constData(), &db, SQLITE_OPEN_READWRITE, "unix");
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt *select = nullptr;
    sqlite3_prepare_v2(db, "SELECT title FROM tasks_table WHERE id = ?", -1, &select, nullptr);
    const QByteArray key = id.toUtf8();
    sqlite3_bind_text(select, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    QString title = QStringLiteral("<no row>");
    if (sqlite3_step(select) == SQLITE_ROW)
        title = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(select, 0)));
    sqlite3_finalize(select);
    sqlite3_close_v2(db);
    return title;
}

} // namespace

class TestFullDiskEdits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { faults::installFaultVfs({}); }
    void cleanup() { faults::setWritesFull(0); }

    void refusedTitleIsMarkedRetriedAndWrittenAtQuit_data()
    {
        QTest::addColumn<char>("refusing");
        QTest::newRow("the journal is full") << 'J';
        QTest::newRow("the commit finds the disk full") << 'D';
    }
    void refusedTitleIsMarkedRetriedAndWrittenAtQuit()
    {
        QFETCH(char, refusing);
        Workspace w;
        w.seed({row(QStringLiteral("a"), today, 0), row(QStringLiteral("b"), today, 1)}, {today});
        WorkspaceState &state = w.startAndLoad();
        ThemedRoot root;
        auto *view = root.add(new DailyWorkspace(state, root.theme));
        root.widget.resize(900, 1000);
        root.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root.widget));
        const QString path = w.dir.filePath(QStringLiteral("tasks.sqlite"));
        QSignalSpy refused(&state, &WorkspaceState::writeFailed);
        TaskRow *a = view->tasksSection()->row(QStringLiteral("a"));
        QVERIFY(a);

        faults::setWritesFull(refusing);
        QTest::mouseClick(a->titleField(), Qt::LeftButton);
        QTest::keyClicks(a->titleField(), QStringLiteral(" kept"));
        QTRY_VERIFY(a->unsavedMark() && a->unsavedMark()->isVisible());
        QCOMPARE(a->unsavedMark()->text(), QStringLiteral("Not saved"));
        QCOMPARE(a->titleField()->text(), QStringLiteral("a kept"));
        QTRY_VERIFY(!refused.isEmpty());
        QCOMPARE(refused.first().first().toString(),
                 QStringLiteral("database or disk is full (%1)").arg(path));
        QCOMPARE(titleInFile(path, QStringLiteral("a")), QStringLiteral("a"));

        // Space again: the next write that succeeds writes the refused title too.
        faults::setWritesFull(0);
        view->tasksSection()->row(QStringLiteral("b"))->completionButton()->click();
        QTRY_VERIFY(!a->unsavedMark()->isVisible());
        QTRY_COMPARE(titleInFile(path, QStringLiteral("a")), QStringLiteral("a kept"));

        // Refused once more, then space with no edit after it: written as the workspace goes.
        faults::setWritesFull(refusing);
        QTest::keyClicks(a->titleField(), QStringLiteral(" again"));
        QTRY_VERIFY(a->unsavedMark()->isVisible());
        QCOMPARE(titleInFile(path, QStringLiteral("a")), QStringLiteral("a kept"));
        faults::setWritesFull(0);
        delete view;
        w.state.reset(); // teardown, then the store closes
        QCOMPARE(titleInFile(path, QStringLiteral("a")), QStringLiteral("a kept again"));
    }
};

QTEST_MAIN(TestFullDiskEdits)
#include "tst_full_disk_edits.moc"
