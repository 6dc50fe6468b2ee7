/*
 * Checks MethodCodec from the outside: every supported value kind must survive encode then decode
 * unchanged, method calls and both envelope kinds keep their fields, and each malformed buffer
 * must raise CodecError. Data-driven slots supply rows through the matching _data function, and
 * QtTest runs the test body once for each row.
 */
#include <QTest>

#include "quorvel/toolkit/codec.h"

using namespace quorvel::toolkit;

class TestCodec : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<QVariant>("value");
        // An invalid QVariant is the codec's null; the "null" row checks that it comes back
        // invalid and not as some other empty value.
        QTest::newRow("null") << QVariant();
        QTest::newRow("true") << QVariant(true);
        QTest::newRow("false") << QVariant(false);
        // The extremes of qint64 make sure all 64 bits are written and read back with the sign
        // intact.
        QTest::newRow("int64 max") << QVariant(std::numeric_limits<qint64>::max());
        QTest::newRow("int64 min") << QVariant(std::numeric_limits<qint64>::min());
        QTest::newRow("double") << QVariant(3.25);
        QTest::newRow("empty text") << QVariant(QStringLiteral(""));
        // Non-ASCII text is encoded as UTF-8, so its byte length differs from its character count;
        // this row makes sure the length prefix counts bytes.
        QTest::newRow("unicode text") << QVariant(QStringLiteral("Fokus · täglich ✓ 日本"));
        // A null element inside a list has to stay null among elements of other kinds.
        QTest::newRow("list") << QVariant(QVariantList{qint64(1), QStringLiteral("a"), QVariant(), true});
        QTest::newRow("map") << QVariant(QVariantMap{{QStringLiteral("title"), QStringLiteral("t")},
                                                     {QStringLiteral("taskCount"), qint64(5)}});
        QTest::newRow("nested") << QVariant(
            QVariantMap{{QStringLiteral("k"), QVariantList{QVariantMap{{QStringLiteral("x"), 1.5}}}}});
    }
    void roundTrip()
    {
        QFETCH(QVariant, value);
        const QVariant back = MethodCodec::decodeValue(MethodCodec::encodeValue(value));
        // Null-ness is compared on its own before the full comparison, so a null that came back as
        // some valid value fails here with a clear message.
        QCOMPARE(back.isValid(), value.isValid());
        QCOMPARE(back, value);
    }

    void intsWidenToInt64()
    {
        // The Writer sends every signed integer type as a 64-bit integer, and the Reader always
        // returns qint64, so an int(7) comes back as LongLong holding 7.
        const QVariant back = MethodCodec::decodeValue(MethodCodec::encodeValue(QVariant(int(7))));
        QCOMPARE(back.typeId(), int(QMetaType::LongLong));
        QCOMPARE(back.toLongLong(), 7);
    }

    void methodCallAndEnvelopes()
    {
        const MethodCall call{QStringLiteral("scheduleMorning"),
                              QVariantMap{{QStringLiteral("taskCount"), qint64(3)}}};
        const MethodCall back = MethodCodec::decodeMethodCall(MethodCodec::encodeMethodCall(call));
        QCOMPARE(back.method, call.method);
        QCOMPARE(back.arguments, call.arguments);

        const MethodCall noArgs =
            MethodCodec::decodeMethodCall(MethodCodec::encodeMethodCall({QStringLiteral("status"), {}}));
        // Empty braces leave arguments as an invalid QVariant; it is written as a null and must
        // decode as invalid, not as an empty map.
        QVERIFY(!noArgs.arguments.isValid());

        const Envelope ok =
            MethodCodec::decodeEnvelope(MethodCodec::encodeSuccessEnvelope(QStringLiteral("authorized")));
        QVERIFY(!ok.isError);
        QCOMPARE(ok.value.toString(), QStringLiteral("authorized"));

        const Envelope err = MethodCodec::decodeEnvelope(
            MethodCodec::encodeErrorEnvelope({QStringLiteral("E1"), QStringLiteral("broken"), qint64(4)}));
        QVERIFY(err.isError);
        QCOMPARE(err.error.code, QStringLiteral("E1"));
        QCOMPARE(err.error.message.toString(), QStringLiteral("broken"));
        QCOMPARE(err.error.details.toLongLong(), 4);

        const Envelope noMessage =
            MethodCodec::decodeEnvelope(MethodCodec::encodeErrorEnvelope({QStringLiteral("E2"), {}, {}}));
        QVERIFY(!noMessage.error.message.isValid());
    }

    void malformedInputIsRejected_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("unknown tag") << QByteArray("\x09", 1);
        QTest::newRow("truncated int") << QByteArray("\x03\x01\x02", 3);
        QTest::newRow("text longer than data") << QByteArray("\x05\xff\xff\xff\x7f"
                                                             "ab",
                                                             7);
        QTest::newRow("huge list count") << QByteArray("\x06\xff\xff\xff\xff", 5);
        QTest::newRow("map key not text") << QByteArray("\x07\x01\x00\x00\x00\x03", 6);
        QTest::newRow("trailing bytes") << QByteArray("\x00\x00", 2);
        // One hundred nested one-element lists exceed the codec's limit of 64 levels, so the depth
        // check fires before the stack grows too far.
        QByteArray deep;
        for (int i = 0; i < 100; ++i)
            deep.append("\x06\x01\x00\x00\x00", 5);
        deep.append('\x00');
        QTest::newRow("too deep") << deep;
    }
    void malformedInputIsRejected()
    {
        QFETCH(QByteArray, data);
        // Each row must fail with CodecError itself; any other exception, or a successful decode,
        // fails the test.
        QVERIFY_THROWS_EXCEPTION(CodecError, MethodCodec::decodeValue(data));
    }
};

QTEST_GUILESS_MAIN(TestCodec)
#include "tst_codec.moc"
