/*
 * Checks the reduced-motion switch in Motion: the QUORVEL_REDUCED_MOTION variable decides while
 * the program has made no choice, setEnabled overrides it, and reset hands control back to the
 * variable.
 */
#include <QTest>

#include "ui/motion.h"

using namespace quorvel;

class TestMotion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Both are cleared so each data row starts with no choice and no variable, whatever the
    // previous row set.
    void cleanup()
    {
        Motion::reset();
        qunsetenv("QUORVEL_REDUCED_MOTION");
    }

    // The environment decides until the program chooses; the choice holds until reset.
    void environmentThenChoice_data()
    {
        QTest::addColumn<QByteArray>("environment"); // null: not set
        QTest::addColumn<int>("choice");             // -1: none, else off or on
        QTest::addColumn<bool>("enabled");
        QTest::newRow("nothing set") << QByteArray() << -1 << true;
        QTest::newRow("variable empty") << QByteArray("") << -1 << true;
        QTest::newRow("variable 0") << QByteArray("0") << -1 << true;
        QTest::newRow("variable 1") << QByteArray("1") << -1 << false;
        QTest::newRow("variable yes") << QByteArray("yes") << -1 << false;
        QTest::newRow("chosen off") << QByteArray() << 0 << false;
        QTest::newRow("chosen on over the variable") << QByteArray("1") << 1 << true;
        QTest::newRow("chosen off over a 0") << QByteArray("0") << 0 << false;
    }
    void environmentThenChoice()
    {
        QFETCH(QByteArray, environment);
        QFETCH(int, choice);
        QFETCH(bool, enabled);
        if (environment.isNull())
            qunsetenv("QUORVEL_REDUCED_MOTION");
        else
            qputenv("QUORVEL_REDUCED_MOTION", environment);
        if (choice >= 0)
            Motion::setEnabled(choice == 1);

        QCOMPARE(Motion::enabled(), enabled);
        // Durations follow the switch: 250 stays 250 with motion on and becomes 0 with it off.
        QCOMPARE(Motion::duration(250), enabled ? 250 : 0);

        Motion::reset();
        // After reset only the variable counts: unset, empty or "0" leaves motion on, while "1" or
        // "yes" turns it off.
        QCOMPARE(Motion::enabled(), environment.isEmpty() || environment == "0");
    }
};

QTEST_GUILESS_MAIN(TestMotion)
#include "tst_motion.moc"
