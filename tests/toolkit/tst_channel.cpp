/*
 * Tests MethodChannel and Messenger end to end: each test installs a handler on a fresh Messenger,
 * sends a call through a MethodChannel or the raw send, and checks what the caller gets back. The
 * call coroutine flattens each caught ending into an Outcome, so one table can compare successes,
 * channel errors, missing handlers and malformed replies alike. A MethodChannel object is only a
 * handle: a handler set through one temporary is reached through another built with the same name,
 * so the registration lives on the Messenger.
 */
#include "quorvel/testing/await.h"
#include "quorvel/testing/flush_events.h"
#include <QCoro/QCoroTask>
#include <QTest>
#include <QThread>

#include <thread>

#include "quorvel/toolkit/messenger.h"
#include "quorvel/toolkit/method_channel.h"

using namespace quorvel::toolkit;

namespace {

const QString channelName = QStringLiteral("test/channel");

// What a call ended in, flattened so one table can compare every outcome.
struct Outcome {
    QString kind; // value, channel-error, missing, malformed
    QVariant value;
    QString code;
    QVariant message;
    // Set from isErrorAnswer(): in the answers table a thrown handler and a dropped result count
    // as error answers too, while a closed channel or a failed encoding do not.
    bool errorAnswer = false; // the other side answered with the error
    // The thread the coroutine resumed on after the call, to show answers come back to the
    // caller's thread.
    QThread *resumedOn = nullptr;
};

// Any exception other than the three caught here leaves the task, and await rethrows it.
QCoro::Task<Outcome> call(MethodChannel channel, QString method, QVariant arguments)
{
    Outcome out;
    try {
        out.value = co_await channel.invokeMethod(method, arguments);
        out.kind = QStringLiteral("value");
    } catch (const ChannelError &e) {
        out.kind = QStringLiteral("channel-error");
        out.code = e.code();
        out.message = e.message();
        out.errorAnswer = e.isErrorAnswer();
    } catch (const MissingPluginError &) {
        out.kind = QStringLiteral("missing");
    } catch (const MalformedAnswerError &) {
        out.kind = QStringLiteral("malformed");
    }
    // Recorded after the try so every caught ending, not only a value, notes its thread.
    out.resumedOn = QThread::currentThread();
    co_return out;
}

// Runs the call to its end on this thread's event loop, within awaitLimitMs.
Outcome callNow(Messenger &messenger, const QString &method, const QVariant &arguments = {})
{
    return quorvel::testing::await(call(MethodChannel(messenger, channelName), method, arguments));
}

} // namespace

class TestChannel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QVariant>("message");

        QTest::newRow("text") << "text"
                              << "value" << QVariant(QStringLiteral("authorized")) << QString() << QVariant();
        QTest::newRow("bool") << "bool"
                              << "value" << QVariant(true) << QString() << QVariant();
        QTest::newRow("null") << "null"
                              << "value" << QVariant() << QString() << QVariant();
        QTest::newRow("error with message")
            << "error"
            << "channel-error" << QVariant() << "E_FAIL" << QVariant(QStringLiteral("it broke"));
        QTest::newRow("error without message") << "error-bare"
                                               << "channel-error" << QVariant() << "E_FAIL" << QVariant();
        QTest::newRow("not implemented") << "not-implemented"
                                         << "missing" << QVariant() << QString() << QVariant();
        QTest::newRow("handler throws")
            << "throw"
            << "channel-error" << QVariant() << "handler-failed" << QVariant(QStringLiteral("boom"));
        // The handler has no branch for "drop", so the result is destroyed without an answer and
        // the caller gets the unanswered error.
        QTest::newRow("never answered") << "drop"
                                        << "channel-error" << QVariant() << "unanswered"
                                        << QVariant(QStringLiteral("The call was never answered"));
        // The first success wins; the second success and the notImplemented after it are ignored.
        QTest::newRow("answered twice keeps the first")
            << "twice"
            << "value" << QVariant(QStringLiteral("first")) << QString() << QVariant();
    }
    void answers()
    {
        QFETCH(QString, answer);
        QFETCH(QString, kind);
        QFETCH(QVariant, value);
        QFETCH(QString, code);
        QFETCH(QVariant, message);

        Messenger messenger;
        MethodChannel(messenger, channelName)
            .setMethodCallHandler([answer](const MethodCall &, MethodResult result) {
                if (answer == QLatin1String("text"))
                    result.success(QStringLiteral("authorized"));
                else if (answer == QLatin1String("bool"))
                    result.success(true);
                else if (answer == QLatin1String("null"))
                    result.success();
                else if (answer == QLatin1String("error"))
                    result.error(QStringLiteral("E_FAIL"), QStringLiteral("it broke"));
                else if (answer == QLatin1String("error-bare"))
                    result.error(QStringLiteral("E_FAIL"));
                else if (answer == QLatin1String("not-implemented"))
                    result.notImplemented();
                else if (answer == QLatin1String("throw"))
                    throw std::runtime_error("boom");
                else if (answer == QLatin1String("twice")) {
                    result.success(QStringLiteral("first"));
                    result.success(QStringLiteral("second"));
                    result.notImplemented();
                }
            });

        const Outcome out = callNow(messenger, QStringLiteral("anything"));
        QCOMPARE(out.kind, kind);
        QCOMPARE(out.value, value);
        QCOMPARE(out.code, code);
        QCOMPARE(out.message, message);
        QCOMPARE(out.errorAnswer, kind == QLatin1String("channel-error"));
    }

    void callReachesHandlerWithNameAndArgument()
    {
        Messenger messenger;
        MethodCall seen;
        MethodChannel(messenger, channelName)
            .setMethodCallHandler([&seen](const MethodCall &c, MethodResult result) {
                seen = c;
                result.success();
            });
        const QVariantMap arguments{{QStringLiteral("taskCount"), qint64(4)}};
        callNow(messenger, QStringLiteral("scheduleMorning"), arguments);
        QCOMPARE(seen.method, QStringLiteral("scheduleMorning"));
        QCOMPARE(seen.arguments, QVariant(arguments));
    }

    // No handler on the name: the call fails as missing, not as a channel error.
    void unboundChannelIsMissing()
    {
        Messenger messenger;
        QCOMPARE(callNow(messenger, QStringLiteral("status")).kind, QStringLiteral("missing"));
    }

    void malformedAnswers_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("unknown envelope") << QByteArray("\x07", 1);
        // The two literals join, and the explicit length keeps the zero bytes in the array.
        QTest::newRow("truncated text") << QByteArray("\x00\x05\x10\x00\x00\x00"
                                                      "ab",
                                                      8);
        // A valid envelope with one extra byte is still malformed, so the reply must be read to
        // its exact end.
        QTest::newRow("trailing bytes") << (MethodCodec::encodeSuccessEnvelope(true) + "x");
        QTest::newRow("error code not text") << QByteArray("\x01\x02\x00\x00", 4);
    }
    void malformedAnswers()
    {
        QFETCH(QByteArray, reply);
        Messenger messenger;
        // Registered at the byte level, so the reply goes back exactly as given, past any
        // encoding.
        messenger.setMessageHandler(channelName,
                                    [reply](const QByteArray &, BinaryReply answer) { answer(reply); });
        QCOMPARE(callNow(messenger, QStringLiteral("status")).kind, QStringLiteral("malformed"));
    }

    void answerFromAnotherThreadArrivesOnOwnThread()
    {
        Messenger messenger;
        std::thread worker;
        QThread *answeredOn = nullptr;
        MethodChannel(messenger, channelName)
            .setMethodCallHandler([&](const MethodCall &, MethodResult result) {
                // MethodResult is copied into the worker, so the answer can come after the handler
                // returns.
                worker = std::thread([result, &answeredOn] {
                    answeredOn = QThread::currentThread();
                    result.success(QStringLiteral("from worker"));
                });
            });
        const Outcome out = callNow(messenger, QStringLiteral("status"));
        // Joined only after the call has its answer; a std::thread still joinable when destroyed
        // would end the program.
        worker.join();
        QCOMPARE(out.value.toString(), QStringLiteral("from worker"));
        QVERIFY(answeredOn != QThread::currentThread());
        // The answer came from the worker thread, yet the coroutine resumed on the test thread.
        QCOMPARE(out.resumedOn, QThread::currentThread());
    }

    void synchronousAnswerIsStillDeliveredLater()
    {
        Messenger messenger;
        messenger.setMessageHandler(channelName, [](const QByteArray &, BinaryReply reply) {
            // Answers inside send, before send returns.
            reply(MethodCodec::encodeSuccessEnvelope(true));
        });
        int delivered = 0;
        messenger.send(channelName, {}, [&delivered](std::optional<QByteArray>) { ++delivered; });
        // Even a synchronous reply is not delivered during send; QTRY_COMPARE spins the event loop
        // until it arrives.
        QCOMPARE(delivered, 0);
        QTRY_COMPARE(delivered, 1);
    }

    void rawReplyTwiceIsDeliveredOnceThroughResult()
    {
        Messenger messenger;
        MethodChannel(messenger, channelName)
            .setMethodCallHandler([](const MethodCall &, MethodResult result) {
                // join makes the success from the other thread come first, before the error on
                // this thread.
                std::thread([result] { result.success(1); }).join();
                result.error(QStringLiteral("late"));
            });
        int delivered = 0;
        // Sent raw, so the count shows each delivery the Messenger makes, with no channel in
        // between.
        messenger.send(channelName, MethodCodec::encodeMethodCall({QStringLiteral("x"), {}}),
                       [&delivered](std::optional<QByteArray>) { ++delivered; });
        QTRY_COMPARE(delivered, 1);
        // Lets any second delivery already posted arrive before the count is checked again.
        quorvel::testing::flushPostedEvents();
        QCOMPARE(delivered, 1);
    }

    void messengerGoneBeforeAnswerFailsTheCall()
    {
        auto *messenger = new Messenger;
        std::optional<MethodResult> held;
        MethodChannel(*messenger, channelName)
            .setMethodCallHandler([&held](const MethodCall &, MethodResult result) { held = result; });
        // QCoro tasks start at once, so by now the call has been sent and the handler has stored
        // its result in held.
        auto task = call(MethodChannel(*messenger, channelName), QStringLiteral("status"), {});
        delete messenger;
        held->success(true); // nobody is left to hear it
        held.reset();
        // The answer given after the messenger is gone does not reach the caller, which gets
        // channel-closed instead.
        const Outcome out = quorvel::testing::await(std::move(task));
        QCOMPARE(out.kind, QStringLiteral("channel-error"));
        QCOMPARE(out.code, QStringLiteral("channel-closed"));
        QVERIFY(!out.errorAnswer);
    }

    void unencodableArgumentIsNeverSent()
    {
        Messenger messenger;
        int calls = 0;
        MethodChannel(messenger, channelName)
            .setMethodCallHandler([&calls](const MethodCall &, MethodResult r) {
                ++calls;
                r.success();
            });
        // QDateTime has no encoding, so the call fails before anything is sent and the handler
        // never runs.
        const QVariantMap arguments{{QStringLiteral("when"), QDateTime::currentDateTime()}};
        const Outcome out = callNow(messenger, QStringLiteral("x"), arguments);
        QCOMPARE(out.kind, QStringLiteral("channel-error"));
        QCOMPARE(out.code, QStringLiteral("encoding-failed"));
        QVERIFY(!out.errorAnswer);
        QCOMPARE(calls, 0);
    }

    void unencodableAnswerBecomesAnError()
    {
        Messenger messenger;
        MethodChannel(messenger, channelName)
            .setMethodCallHandler([](const MethodCall &, MethodResult result) {
                // Here the answer, not the call, cannot be encoded; the caller still sees
                // encoding-failed.
                result.success(QVariant::fromValue(QDateTime::currentDateTime()));
            });
        const Outcome out = callNow(messenger, QStringLiteral("x"));
        QCOMPARE(out.kind, QStringLiteral("channel-error"));
        QCOMPARE(out.code, QStringLiteral("encoding-failed"));
    }
};

QTEST_GUILESS_MAIN(TestChannel)
#include "tst_channel.moc"
