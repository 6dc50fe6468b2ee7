#include <QDialog>
#include <QPointer>
#include <QTest>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "ui/await_dialog.h"

using namespace quorvel;

namespace {

struct Outcome {
    std::optional<int> result;
    // Whether the dialog's parent still existed when the waiting code went on.
    bool parentAtResume = false;
};

QCoro::Task<> wait(QDialog *dialog, QPointer<QWidget> parent, std::shared_ptr<Outcome> outcome)
{
    const int result = co_await awaitDialog(dialog);
    outcome->result = result;
    outcome->parentAtResume = !parent.isNull();
}

} // namespace

class TestAwaitDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every way out of a dialog resumes the waiting code exactly once, with the dialog's code
    // or Rejected, and the dialog is gone afterwards.
    void everyWayOutResumes_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("parentAtResume");
        QTest::newRow("accepted") << "accept" << int(QDialog::Accepted) << true;
        QTest::newRow("rejected") << "reject" << int(QDialog::Rejected) << true;
        QTest::newRow("done with its own code") << "done" << 7 << true;
        QTest::newRow("Escape") << "escape" << int(QDialog::Rejected) << true;
        QTest::newRow("window closed") << "close" << int(QDialog::Rejected) << true;
        QTest::newRow("dialog destroyed") << "deleteDialog" << int(QDialog::Rejected) << true;
        // Resumed only once the parent is gone, so a guard on it is null by then.
        QTest::newRow("parent destroyed") << "deleteParent" << int(QDialog::Rejected) << false;
    }
    void everyWayOutResumes()
    {
        QFETCH(QString, way);
        QFETCH(int, result);
        QFETCH(bool, parentAtResume);

        auto *parent = new QWidget;
        parent->show();
        QPointer<QDialog> dialog = new QDialog(parent);
        auto outcome = std::make_shared<Outcome>();
        wait(dialog, parent, outcome);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QVERIFY(!outcome->result);

        if (way == QLatin1String("accept"))
            dialog->accept();
        else if (way == QLatin1String("reject"))
            dialog->reject();
        else if (way == QLatin1String("done"))
            dialog->done(7);
        else if (way == QLatin1String("escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (way == QLatin1String("close"))
            dialog->close();
        else if (way == QLatin1String("deleteDialog"))
            delete dialog;
        else
            delete parent;
        // Never from inside the way out itself.
        QVERIFY(!outcome->result);

        QTRY_VERIFY(outcome->result.has_value());
        QCOMPARE(*outcome->result, result);
        QCOMPARE(outcome->parentAtResume, parentAtResume);
        QTRY_VERIFY(!dialog);
        if (way != QLatin1String("deleteParent"))
            delete parent;
    }

    void noDialogIsRejectedAtOnce()
    {
        auto outcome = std::make_shared<Outcome>();
        wait(nullptr, nullptr, outcome);
        QCOMPARE(outcome->result, std::optional<int>(QDialog::Rejected));
    }
};

QTEST_MAIN(TestAwaitDialog)
#include "tst_await_dialog.moc"
