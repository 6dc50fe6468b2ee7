/*
 * Checks the notification offer dialog's texts and that DialogNotificationOfferAsker turns each
 * way of closing the dialog into an answer: allow gives true, while not now, Escape and a
 * destroyed parent give false. The helper ask runs the asker as a coroutine and writes the answer
 * into a shared optional that the test polls.
 */
#include <QCoro/QCoroTask>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "services/views/notification_offer_dialog.h"

using namespace quorvel;

namespace {
// The task is started and never awaited, so asker and result are shared pointers, keeping both
// alive while the coroutine is suspended.
QCoro::Task<> ask(std::shared_ptr<NotificationOfferAsker> asker, std::shared_ptr<std::optional<bool>> out)
{
    const bool allow = co_await asker->askToAllowNotifications();
    *out = allow;
}
} // namespace

class TestNotificationOfferDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void texts()
    {
        NotificationOfferDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Stay on track"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("offerTitle"))->text(),
                 QStringLiteral("Stay on track"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("offerText"))->text(),
                 QStringLiteral("Allow Quorvel to notify you when focus sessions finish and send a quiet "
                                "morning task summary."));
        QCOMPARE(dialog.notNowButton()->text(), QStringLiteral("Not now"));
        QCOMPARE(dialog.allowButton()->text(), QStringLiteral("Allow notifications"));
        QVERIFY(dialog.allowButton()->isDefault());
    }

    void answers_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("allow");
        QTest::newRow("allow") << "allow" << true;
        QTest::newRow("not now") << "notNow" << false;
        QTest::newRow("escape") << "escape" << false;
        QTest::newRow("parent closed") << "destroy" << false;
    }
    void answers()
    {
        QFETCH(QString, action);
        QFETCH(bool, allow);

        auto *parent = new QWidget;
        parent->show();
        auto result = std::make_shared<std::optional<bool>>();
        ask(std::make_shared<DialogNotificationOfferAsker>(parent), result);
        NotificationOfferDialog *dialog = nullptr;
        // The dialog is found as a child of the parent and only used once it is visible.
        QTRY_VERIFY((dialog = parent->findChild<NotificationOfferDialog *>()) && dialog->isVisible());
        if (action == QLatin1String("allow"))
            QTest::mouseClick(dialog->allowButton(), Qt::LeftButton);
        else if (action == QLatin1String("notNow"))
            QTest::mouseClick(dialog->notNowButton(), Qt::LeftButton);
        else if (action == QLatin1String("escape"))
            dialog->reject();
        else
            delete parent;
        // Polling runs the event loop until the coroutine has resumed and written its answer.
        QTRY_VERIFY(result->has_value());
        QCOMPARE(**result, allow);
        // In the "destroy" row the parent was already deleted above, so it is deleted here only in
        // the other rows.
        if (action != QLatin1String("destroy"))
            delete parent;
    }
};

QTEST_MAIN(TestNotificationOfferDialog)
#include "tst_notification_offer_dialog.moc"
