/*
 * Checks two rules from notes/link_address.h with data-driven Qt Test slots: which stored
 * addresses open when clicked, and what the link prompt stores for typed text. Each _data slot
 * builds a table whose columns the matching test slot reads by name through QFETCH. The
 * typed-address test also passes every non-empty stored result back into opensOnClick, so the two
 * rules must agree: anything the prompt stores has to open on click.
 */
#include <QTest>

#include "notes/link_address.h"

using namespace quorvel;

class TestLinkAddress : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows that open are web addresses with a host and mailto addresses with a recipient,
    // matched without regard to case and with surrounding spaces tolerated. Local files and paths,
    // script and data schemes, unknown schemes, text without a scheme and prefix look-alikes stay
    // closed.
    void opensOnClick_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << QStringLiteral("https://example.org/a?b=1#c") << true;
        QTest::newRow("http") << QStringLiteral("http://example.org") << true;
        QTest::newRow("mail") << QStringLiteral("mailto:ann@example.org") << true;
        QTest::newRow("upper case") << QStringLiteral("HTTP://EXAMPLE.ORG") << true;
        QTest::newRow("spaces around") << QStringLiteral("  https://example.org ") << true;
        // A null QString is the empty case here and must not open.
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("file") << QStringLiteral("file:///dev/zero") << false;
        QTest::newRow("no scheme") << QStringLiteral("example.com/guide") << false;
        QTest::newRow("path") << QStringLiteral("/etc/passwd") << false;
        QTest::newRow("relative path") << QStringLiteral("../tasks.sqlite") << false;
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("data") << QStringLiteral("data:text/html,<b>x</b>") << false;
        QTest::newRow("custom") << QStringLiteral("steam://run/1") << false;
        // A single slash after the scheme leaves no host part, so an allowed scheme alone is not
        // enough.
        QTest::newRow("web without a host") << QStringLiteral("https:/path") << false;
        QTest::newRow("mail without an address") << QStringLiteral("mailto:") << false;
        // The scheme must match whole: a name that merely begins with https is refused.
        QTest::newRow("look-alike scheme") << QStringLiteral("https-file:///etc") << false;
    }
    void opensOnClick()
    {
        QFETCH(QString, address);
        QFETCH(bool, opens);
        QCOMPARE(quorvel::opensOnClick(address), opens);
    }

    // What the link prompt stores for what was typed; "refused" where it must say why.
    void typedAddress_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // typedAddress folds std::nullopt into this word through value_or, which keeps a refusal
        // apart from the empty QString that removes the link.
        const QString refused = QStringLiteral("refused");
        QTest::newRow("web") << QStringLiteral("https://example.com/guide")
                             << QStringLiteral("https://example.com/guide");
        QTest::newRow("plain http kept")
            << QStringLiteral("http://example.com") << QStringLiteral("http://example.com");
        QTest::newRow("no scheme") << QStringLiteral("example.com/guide")
                                   << QStringLiteral("https://example.com/guide");
        QTest::newRow("no scheme, spaces around")
            << QStringLiteral("  www.example.org ") << QStringLiteral("https://www.example.org");
        QTest::newRow("host and port")
            << QStringLiteral("localhost:3000/x") << QStringLiteral("https://localhost:3000/x");
        QTest::newRow("dotted host and port")
            << QStringLiteral("example.com:8080") << QStringLiteral("https://example.com:8080");
        QTest::newRow("mail") << QStringLiteral("mailto:ann@example.org")
                              << QStringLiteral("mailto:ann@example.org");
        // A bare address with a single @ becomes a mailto link.
        QTest::newRow("bare mail address")
            << QStringLiteral("ann@example.org") << QStringLiteral("mailto:ann@example.org");
        // Whitespace alone gives an engaged empty QString, not nullopt.
        QTest::newRow("empty takes the link off") << QStringLiteral("   ") << QString();
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << refused;
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << refused;
        QTest::newRow("custom scheme") << QStringLiteral("steam://run/1") << refused;
        // Text with spaces, or a single word without a dot, is not taken for a host.
        QTest::newRow("words") << QStringLiteral("see the doc") << refused;
        QTest::newRow("one word") << QStringLiteral("guide") << refused;
        QTest::newRow("path") << QStringLiteral("/etc/passwd") << refused;
        QTest::newRow("web without a host") << QStringLiteral("https://") << refused;
        QTest::newRow("host of dots") << QStringLiteral("example.") << refused;
        QTest::newRow("bad character in the host") << QStringLiteral("exa<mple.com") << refused;
        QTest::newRow("mail without a domain") << QStringLiteral("mailto:ann") << refused;
        // Two @ signs in a row leave no valid mail address, so the text is refused rather than
        // turned into a link.
        QTest::newRow("two at signs") << QStringLiteral("ann@@example.org") << refused;
    }
    void typedAddress()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const std::optional<QString> address = linkAddressFromTyped(typed);
        // One comparison covers all three outcomes: a refusal compares as the word, a removal as
        // an empty string, and anything else as the stored address.
        QCOMPARE(address.value_or(QStringLiteral("refused")), stored);
        // Empty results are skipped because removing a link leaves no address to open.
        if (address && !address->isEmpty())
            QVERIFY(quorvel::opensOnClick(*address));
    }
};

QTEST_MAIN(TestLinkAddress)
#include "tst_link_address.moc"
