/*
 * Drives RichNotesPreview, the read-only widget that renders a task's Markdown notes, inside a
 * themed root and checks the QTextDocument it builds: headings, lists, inline formats, link
 * colours in each appearance, the height cap and click handling. The image tests point Markdown
 * images at devices, a watched named pipe and remote addresses, then lay out and paint while a
 * memory watchdog runs, so any attempt to read them fails the run. The link tests send
 * QDesktopServices handlers for each scheme to a catcher object, so a click that would open
 * something is recorded instead of launched.
 */
#include <QDesktopServices>
#include <QDir>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QToolTip>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "hostile_text.h"
#include "notes/views/rich_notes_preview.h"
#include "settings/color_math.h"
#include "themed_root.h"

using namespace quorvel;
using namespace quorvel::testing;

namespace {
// The first fragment whose text is `text`, and its format.
QTextCharFormat formatOf(const QTextDocument *doc, const QString &text)
{
    // Walks every block and fragment in document order, so with repeated text the earliest match
    // wins. A miss returns a default format, which isValid reports as invalid.
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text() == text)
                return it.fragment().charFormat();
        }
    }
    return {};
}

// Stops the test at once when the process starts to fill its memory, as reading an endless
// device does: a fault there would otherwise take the machine down with it.
class MemoryGuard {
public:
    // Takes the resident size at construction as the baseline, then polls it every 5 ms on a
    // separate thread until the guard is destroyed.
    explicit MemoryGuard(const char *what)
        : m_baseline(residentBytes())
    {
        m_watcher = std::thread([this, what] {
            while (!m_stop) {
                // Growth of more than 256 MiB above the baseline counts as reading an endless
                // source. std::_Exit then ends the process at once, skipping destructors and exit
                // handlers, so the failure does not depend on the main thread ever returning.
                if (residentBytes() > m_baseline + 256 * 1024 * 1024) {
                    std::fprintf(stderr, "FAIL: memory fills while showing %s: a file is being read\n", what);
                    std::_Exit(1);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~MemoryGuard()
    {
        // The stop flag must be set before join, or the watcher loop never ends and join blocks
        // forever.
        m_stop = true;
        m_watcher.join();
    }
    // Copying is refused because the running thread holds this.
    MemoryGuard(const MemoryGuard &) = delete;
    MemoryGuard &operator=(const MemoryGuard &) = delete;

private:
    // The second field of /proc/self/statm is the resident page count, which is scaled here by the
    // page size. If the file cannot be opened or parsed the result is 0, and the guard then never
    // fires.
    static long long residentBytes()
    {
        long long size = 0;
        long long resident = 0;
        if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%lld %lld", &size, &resident) != 2)
                resident = 0;
            std::fclose(statm);
        }
        return resident * ::sysconf(_SC_PAGESIZE);
    }

    long long m_baseline;
    // Atomic because the watcher thread reads it while the test thread sets it.
    std::atomic<bool> m_stop = false;
    std::thread m_watcher;
};

// True if any fragment carries an image format, that is, if the preview inserted an image rather
// than its words.
bool holdsImage(const QTextDocument *doc)
{
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                return true;
        }
    }
    return false;
}

// Registered as the QDesktopServices handler by naming its open slot, so every URL the preview
// asks the desktop to open lands in opened instead of in another program.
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
        // The heading's block keeps heading level 1, and the two items share one QTextList.
        QCOMPARE(doc->begin().text(), QStringLiteral("Plan"));
        QCOMPARE(doc->begin().blockFormat().headingLevel(), 1);
        const QTextBlock one = doc->begin().next();
        QCOMPARE(one.text(), QStringLiteral("one"));
        QVERIFY(one.textList());
        QCOMPARE(one.textList()->count(), 2);
        // List blocks carry a line height of 130, and the preview neither lets the mouse select
        // text nor accepts edits.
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
        // Each row names the fragment to find and the format flags it must have. The link row
        // expects underline plus the theme's link colour, and the code rows expect the preview's
        // code family.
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
        QCOMPARE(format.foreground().color() == root.theme.current().previewLinkColor(), linkColour);
    }

    // Notes are text a person typed: an image in them names something to read (a device, a
    // pipe, a file of any size, a server), and reading it at every start can hang the
    // program. The preview reads nothing and shows the image's words instead.
    void imagesLoadNothing_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("shown");
        QTest::newRow("device") << QStringLiteral("![x](/dev/zero)") << QStringLiteral("x");
        QTest::newRow("device, file URL")
            << QStringLiteral("see ![zero](file:///dev/zero) here") << QStringLiteral("see zero here");
        QTest::newRow("named pipe") << QStringLiteral("![pipe](%pipe%)") << QStringLiteral("pipe");
        QTest::newRow("named pipe, file URL")
            << QStringLiteral("![pipe](file://%pipe%)") << QStringLiteral("pipe");
        QTest::newRow("relative name") << QStringLiteral("![plan](pipe)") << QStringLiteral("plan");
        QTest::newRow("reference") << QStringLiteral("![x][r]\n\n[r]: %pipe%") << QStringLiteral("x");
        QTest::newRow("titled") << QStringLiteral("![x](%pipe% \"Title\")") << QStringLiteral("x");
        QTest::newRow("inside a link")
            << QStringLiteral("[![x](%pipe%)](https://example.org)") << QStringLiteral("x");
        QTest::newRow("in a list and a quote")
            << QStringLiteral("* ![a](%pipe%)\n\n> ![b](/dev/urandom)") << QStringLiteral("a\nb\n");
        QTest::newRow("data URL") << QStringLiteral("![dot](data:image/png;base64,iVBORw0KGgoAAAANSUhEUg==)")
                                  << QStringLiteral("dot");
        QTest::newRow("remote") << QStringLiteral("![logo](https://example.com/logo.png)")
                                << QStringLiteral("logo");
        // Markup stays text: the tag is not read at all.
        QTest::newRow("html image") << QStringLiteral("<img src=\"/dev/zero\">")
                                    << QStringLiteral("<img src=\"/dev/zero\">");
    }
    void imagesLoadNothing()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Relative names are read from the working folder.
        const QString startFolder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        // The guard restores the folder before dir is removed, because locals are destroyed in
        // reverse order and back is declared after dir.
        const auto back = qScopeGuard([&startFolder] { QDir::setCurrent(startFolder); });
        const QString pipePath = dir.filePath(QStringLiteral("pipe"));
        // made must hold before the path goes into the Markdown, and read is checked after
        // painting.
        WatchedPipe pipe(pipePath);
        QVERIFY(pipe.made);
        markdown.replace(QStringLiteral("%pipe%"), pipePath);
        // The guard covers building, layout, painting and the second setNotes, and stays active
        // until the root and its preview are destroyed.
        MemoryGuard guard(QTest::currentDataTag());

        ThemedRoot root;
        auto *preview = root.add(new RichNotesPreview(markdown, root.theme));
        root.widget.resize(400, 200);
        root.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root.widget));
        // Laying out and painting are where a document fetches its images.
        preview->grab();
        // A second text checks that replacing the notes goes through the same image handling as
        // construction does.
        preview->setNotes(markdown + QStringLiteral("\n\nmore"));
        preview->grab();

        QVERIFY2(!pipe.read, "the named pipe was opened");
        QVERIFY(!holdsImage(preview->document()));
        const QString text = preview->document()->toPlainText();
        // The image's alt words, not a placeholder or file content, must begin the text. The
        // list-and-quote row expects a and then b on separate lines.
        QVERIFY2(text.startsWith(shown), qPrintable(text));
        // notes() returns the Markdown exactly as given, with the image reference intact.
        QCOMPARE(preview->notes(), markdown + QStringLiteral("\n\nmore"));
    }

    // Links read on the surface in both appearances: the fixed blue in light, a lighter blue
    // in dark, and the preview follows a switch.
    void linkColourReadsInBothAppearances()
    {
        ThemedRoot root;
        auto *preview =
            root.add(new RichNotesPreview(QStringLiteral("see [site](https://example.org)"), root.theme));
        const auto linkOn = [&] {
            return formatOf(preview->document(), QStringLiteral("site")).foreground().color();
        };
        QCOMPARE(linkOn(), QColor::fromRgba(AppThemeData::fixedLinkColor));
        root.appearance.setBrightness(Brightness::dark);
        QCOMPARE(root.theme.current().brightness(), Brightness::dark);
        const QColor dark = linkOn();
        // In dark, the link must reach a contrast ratio of at least 4.5 against the surface and
        // must differ from the plain text colour, so it is both readable and told apart from text.
        QVERIFY2(color::contrastRatio(dark, root.theme.current().scheme.surface) >= 4.5,
                 qPrintable(dark.name()));
        QVERIFY(dark != root.theme.current().scheme.onSurface);
        // Switching back restores the fixed colour, so the formats follow every switch, not only
        // the first.
        root.appearance.setBrightness(Brightness::light);
        QCOMPARE(linkOn(), QColor::fromRgba(AppThemeData::fixedLinkColor));
    }

    void longNotesScrollInsideAtMost86High()
    {
        ThemedRoot root;
        QStringList lines;
        // Thirty paragraphs, each separated by a blank line, make the content far taller than the
        // cap.
        for (int i = 0; i < 30; ++i)
            lines.append(QStringLiteral("line %1").arg(i));
        auto *preview = root.add(new RichNotesPreview(lines.join(QStringLiteral("\n\n")), root.theme));
        root.widget.resize(400, 400);
        root.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root.widget));
        // The widget stops at maximumHeight and hides its scroll bar, yet the bar's range above 0
        // shows the content still scrolls inside.
        QCOMPARE(preview->height(), RichNotesPreview::maximumHeight);
        QCOMPARE(preview->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(preview->verticalScrollBar()->maximum() > 0);
        preview->setNotes(QStringLiteral("short"));
        // QTRY_VERIFY keeps the event loop running, so the shrink may arrive after setNotes
        // returns.
        QTRY_VERIFY(preview->height() < RichNotesPreview::maximumHeight);
    }

    void doubleClick()
    {
        ThemedRoot root;
        auto *preview =
            root.add(new RichNotesPreview(QStringLiteral("[site](https://example.org)"), root.theme));
        root.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root.widget));
        QSignalSpy doubles(preview, &RichNotesPreview::doubleClicked);
        // A double click near the top left, where the link text begins, must emit doubleClicked
        // exactly once.
        QTest::mouseDClick(preview->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(doubles.size(), 1);
    }

    // A click opens web and mail links only; any other shows where it leads and opens
    // nothing. The link's tooltip is its target.
    void linksOpenOnlyWebAndMail_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << QStringLiteral("https://example.org/a?b=1") << true;
        QTest::newRow("http") << QStringLiteral("http://example.org") << true;
        QTest::newRow("mail") << QStringLiteral("mailto:ann@example.org") << true;
        QTest::newRow("upper-case scheme") << QStringLiteral("HTTPS://example.org") << true;
        QTest::newRow("file") << QStringLiteral("file:///dev/zero") << false;
        QTest::newRow("file, host") << QStringLiteral("file://server/share/x.desktop") << false;
        QTest::newRow("no scheme") << QStringLiteral("example.com/guide") << false;
        QTest::newRow("absolute path") << QStringLiteral("/etc/passwd") << false;
        QTest::newRow("ftp") << QStringLiteral("ftp://example.org/x") << false;
        QTest::newRow("smb") << QStringLiteral("smb://server/share") << false;
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("data") << QStringLiteral("data:text/html,hi") << false;
        QTest::newRow("custom handler") << QStringLiteral("x-quorvel-test:run") << false;
        QTest::newRow("web without a host") << QStringLiteral("https:relative") << false;
    }
    void linksOpenOnlyWebAndMail()
    {
        QFETCH(QString, address);
        QFETCH(bool, opens);
        ThemedRoot root;
        auto *preview =
            root.add(new RichNotesPreview(QStringLiteral("[go](%1) on").arg(address), root.theme));
        root.widget.resize(400, 100);
        root.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root.widget));
        // The link fragment's tooltip is the raw address for every scheme, whether it opens or
        // not.
        QCOMPARE(formatOf(preview->document(), QStringLiteral("go")).toolTip(), address);

        UrlCatcher catcher;
        // Every scheme in the table, plus the empty one, is sent to catcher so no click starts a
        // real program. The scope guard removes the handlers even if a check fails.
        const QStringList schemes{QString(),
                                  QStringLiteral("http"),
                                  QStringLiteral("https"),
                                  QStringLiteral("mailto"),
                                  QStringLiteral("file"),
                                  QStringLiteral("ftp"),
                                  QStringLiteral("smb"),
                                  QStringLiteral("javascript"),
                                  QStringLiteral("data"),
                                  QStringLiteral("x-quorvel-test")};
        for (const QString &scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, &catcher, "open");
        const auto unset = qScopeGuard([&schemes] {
            for (const QString &scheme : schemes)
                QDesktopServices::unsetUrlHandler(scheme);
        });
        // Hides any tooltip left over from earlier, so isVisible below reflects this click only.
        QToolTip::hideText();
        QTextCursor inLink(preview->document());
        // Position 1 lies inside go. The click point sits 2 pixels left of the cursor rectangle's
        // centre so that it falls on the link's first letter.
        inLink.setPosition(1);
        QTest::mouseClick(preview->viewport(), Qt::LeftButton, {},
                          preview->cursorRect(inLink).center() - QPoint(2, 0));
        if (opens) {
            // Only the one clicked address may reach the catcher.
            QTRY_COMPARE(catcher.opened, QList<QUrl>{QUrl(address)});
        } else {
            // A blocked link instead shows a tooltip whose text begins with the address, and
            // nothing reaches the catcher.
            QTRY_VERIFY(QToolTip::isVisible());
            QVERIFY2(QToolTip::text().startsWith(address), qPrintable(QToolTip::text()));
            QCOMPARE(catcher.opened, QList<QUrl>{});
        }
        // A link without an address does nothing.
        Q_EMIT preview->anchorClicked(QUrl());
        // The empty URL adds nothing, so the count stays at what the click produced.
        QCOMPARE(catcher.opened.size(), opens ? 1 : 0);
    }
};

// QTEST_MAIN creates the application object that the widgets need.
QTEST_MAIN(TestRichNotesPreview)
#include "tst_rich_notes_preview.moc"
