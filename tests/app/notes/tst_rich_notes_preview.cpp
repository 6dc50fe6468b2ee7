#include <QDesktopServices>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include "notes/views/rich_notes_preview.h"
#include "themed_root.h"

using namespace quorvel;
using namespace quorvel::testing;

namespace {
// The first fragment whose text is `text`, and its format.
QTextCharFormat formatOf(const QTextDocument *doc, const QString &text)
{
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text() == text)
                return it.fragment().charFormat();
        }
    }
    return {};
}

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};
} // namespace

class TestRichNotesPreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void headingAndList()
    {
        ThemedRoot root;
        auto *preview = root.add(new RichNotesPreview(QStringLiteral("# Plan\n\n- one\n- two"), root.theme));
        const QTextDocument *doc = preview->document();
        QCOMPARE(doc->begin().text(), QStringLiteral("Plan"));
        QCOMPARE(doc->begin().blockFormat().headingLevel(), 1);
        const QTextBlock one = doc->begin().next();
        QCOMPARE(one.text(), QStringLiteral("one"));
        QVERIFY(one.textList());
        QCOMPARE(one.textList()->count(), 2);
        QCOMPARE(one.blockFormat().lineHeight(), 130.0);
        QVERIFY(!preview->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
        QVERIFY(preview->isReadOnly());
    }

    // Our notes write italic as _x_; the dialect's underline reading is off.
    void emphasisLinksAndCode_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("fragment");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<bool>("mono");
        QTest::addColumn<bool>("linkColour");
        QTest::newRow("underscore italic")
            << QStringLiteral("a _word_ b") << QStringLiteral("word") << true << false << false << false;
        QTest::newRow("star italic") << QStringLiteral("a *word* b") << QStringLiteral("word") << true
                                     << false << false << false;
        QTest::newRow("link") << QStringLiteral("see [site](https://example.org) now")
                              << QStringLiteral("site") << false << true << false << true;
        QTest::newRow("inline code") << QStringLiteral("run `make` now") << QStringLiteral("make") << false
                                     << false << true << false;
        QTest::newRow("code block") << QStringLiteral("```\nlet x = 1\n```") << QStringLiteral("let x = 1")
                                    << false << false << true << false;
    }
    void emphasisLinksAndCode()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, fragment);
        QFETCH(bool, italic);
        QFETCH(bool, underline);
        QFETCH(bool, mono);
        QFETCH(bool, linkColour);
        ThemedRoot root;
        auto *preview = root.add(new RichNotesPreview(markdown, root.theme));
        const QTextCharFormat format = formatOf(preview->document(), fragment);
        QVERIFY2(format.isValid(), qPrintable(preview->document()->toPlainText()));
        QCOMPARE(format.fontItalic(), italic);
        QCOMPARE(format.fontUnderline(), underline);
        QCOMPARE(
            format.fontFamilies().toStringList().contains(QString::fromLatin1(RichNotesPreview::codeFamily)),
            mono);
        QCOMPARE(format.foreground().color() == QColor::fromRgba(RichNotesPreview::linkColor), linkColour);
    }

    void longNotesScrollInsideAtMost86High()
    {
        ThemedRoot root;
        QStringList lines;
        for (int i = 0; i < 30; ++i)
            lines.append(QStringLiteral("line %1").arg(i));
        auto *preview = root.add(new RichNotesPreview(lines.join(QStringLiteral("\n\n")), root.theme));
        root.widget.resize(400, 400);
        root.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root.widget));
        QCOMPARE(preview->height(), RichNotesPreview::maximumHeight);
        QCOMPARE(preview->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(preview->verticalScrollBar()->maximum() > 0);
        preview->setNotes(QStringLiteral("short"));
        QTRY_VERIFY(preview->height() < RichNotesPreview::maximumHeight);
    }

    void doubleClickAndLinks()
    {
        ThemedRoot root;
        auto *preview = root.add(
            new RichNotesPreview(QStringLiteral("[site](https://example.org) and [none]()"), root.theme));
        root.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root.widget));
        QSignalSpy doubles(preview, &RichNotesPreview::doubleClicked);
        QTest::mouseDClick(preview->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(doubles.size(), 1);

        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        Q_EMIT preview->anchorClicked(QUrl(QStringLiteral("https://example.org")));
        Q_EMIT preview->anchorClicked(QUrl());
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org"))});
    }
};

QTEST_MAIN(TestRichNotesPreview)
#include "tst_rich_notes_preview.moc"
