/*
 * Tests the accessible interface that installScrollAreaAccessible gives scroll areas. A plain
 * QScrollArea, a subclass of it or a bare QAbstractScrollArea is read as a Client whose children
 * are the viewport, then the frame of each visible scroll bar. An index past the current children
 * gives null even after the count has dropped. Text editors and item views keep their text or
 * table interfaces. Each case builds a shown Page around one area, and the interface is installed
 * in initTestCase before any is queried.
 */
#include <QAccessible>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include "ui/scroll_area_accessible.h"

using namespace quorvel;

namespace {

// Q_OBJECT gives it its own class name, so the rows check that the interface also reaches
// subclasses, not only QScrollArea itself.
class OwnScrollArea final : public QScrollArea {
    Q_OBJECT
public:
    using QScrollArea::QScrollArea;
};

using AreaMaker = std::function<QAbstractScrollArea *(QWidget *page)>;

// A shown page holding one scroll area, as the settings and support pages do.
struct Page {
    // The page member is declared before area, so it exists when make receives it as the parent.
    explicit Page(const AreaMaker &make, QSize content = {100, 100})
        : page(std::make_unique<QWidget>())
        , area(make(page.get()))
    {
        auto *layout = new QVBoxLayout(page.get());
        layout->addWidget(area);
        // Only a QScrollArea takes a body; its fixed size against the 300 x 200 page decides the
        // bars, e.g. 100 x 2000 needs only the vertical bar.
        if (auto *scroll = qobject_cast<QScrollArea *>(area)) {
            auto *body = new QWidget;
            body->setFixedSize(content);
            scroll->setWidget(body);
        }
        page->resize(300, 200);
        page->show();
    }

    QAccessibleInterface *accessible() const { return QAccessible::queryAccessibleInterface(area); }

    std::unique_ptr<QWidget> page;
    QAbstractScrollArea *area;
};

AreaMaker plainScrollArea()
{
    return [](QWidget *page) { return new QScrollArea(page); };
}

} // namespace

// Registers the std::function type so QTest data columns can carry the makers.
Q_DECLARE_METATYPE(AreaMaker)

class TestScrollAreaAccessible : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { installScrollAreaAccessible(); }

    // A reader sees the viewport, then each scroll bar's frame while it is visible; hiding
    // the page takes the bars away.
    void childrenFollowTheScrollBars_data()
    {
        QTest::addColumn<QSize>("content");
        QTest::addColumn<bool>("pageShown");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("content fits") << QSize(100, 100) << true << QStringList{"viewport"};
        QTest::newRow("taller") << QSize(100, 2000) << true << QStringList{"viewport", "vertical"};
        QTest::newRow("taller and wider")
            << QSize(2000, 2000) << true << QStringList{"viewport", "horizontal", "vertical"};
        QTest::newRow("taller, page hidden") << QSize(100, 2000) << false << QStringList{"viewport"};
    }
    void childrenFollowTheScrollBars()
    {
        QFETCH(QSize, content);
        QFETCH(bool, pageShown);
        QFETCH(QStringList, parts);
        Page p(plainScrollArea(), content);
        QVERIFY(QTest::qWaitForWindowExposed(p.page.get()));
        if (!pageShown)
            p.page->hide();
        // Each bar's parentWidget is the frame the reader lists as a child, not the bar itself.
        const QHash<QString, QWidget *> widgets{
            {"viewport", p.area->viewport()},
            {"horizontal", p.area->horizontalScrollBar()->parentWidget()},
            {"vertical", p.area->verticalScrollBar()->parentWidget()},
        };

        QAccessibleInterface *accessible = p.accessible();
        QVERIFY(accessible && accessible->isValid());
        QCOMPARE(accessible->role(), QAccessible::Client);
        // The count must equal the visible parts, and each child must map back to its index and to
        // this interface as parent.
        QCOMPARE(accessible->childCount(), parts.size());
        for (int i = 0; i < parts.size(); ++i) {
            QAccessibleInterface *child = accessible->child(i);
            QVERIFY2(child, qPrintable(parts.at(i)));
            QCOMPARE(child->object(), widgets.value(parts.at(i)));
            QCOMPARE(accessible->indexOfChild(child), i);
            QCOMPARE(child->parent(), accessible);
        }
    }

    // The crash: a tool reads the count while the page shows, the page is hidden (the next
    // page slid over it), then the tool asks for the last child it counted.
    void askingPastTheChildrenGivesNone_data()
    {
        QTest::addColumn<AreaMaker>("make");
        QTest::newRow("QScrollArea") << plainScrollArea();
        QTest::newRow("a scroll area of ours")
            << AreaMaker([](QWidget *page) { return new OwnScrollArea(page); });
        QTest::newRow("QAbstractScrollArea")
            << AreaMaker([](QWidget *page) { return new QAbstractScrollArea(page); });
    }
    void askingPastTheChildrenGivesNone()
    {
        QFETCH(AreaMaker, make);
        Page p(make);
        // Always on, so the count is 2 while shown, even for a bare QAbstractScrollArea with no
        // content.
        p.area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        QVERIFY(QTest::qWaitForWindowExposed(p.page.get()));
        QAccessibleInterface *accessible = p.accessible();
        const int counted = accessible->childCount();
        QCOMPARE(counted, 2);
        QVERIFY(accessible->child(counted - 1));

        p.page->hide();
        // Hiding the page drops the bar, so index 1, counted while shown, now gives null, as do 2
        // and -1.
        QCOMPARE(accessible->childCount(), 1);
        QCOMPARE(accessible->child(counted - 1), nullptr);
        QCOMPARE(accessible->child(counted), nullptr);
        QCOMPARE(accessible->child(-1), nullptr);
        QVERIFY(accessible->child(0));
    }

    // Views and editors keep the interfaces Qt gives them: their text and their rows.
    void otherScrollAreasKeepTheirOwn_data()
    {
        QTest::addColumn<AreaMaker>("make");
        QTest::addColumn<bool>("text");
        QTest::newRow("text edit") << AreaMaker([](QWidget *page) { return new QTextEdit(page); }) << true;
        QTest::newRow("plain text edit")
            << AreaMaker([](QWidget *page) { return new QPlainTextEdit(page); }) << true;
        QTest::newRow("list view") << AreaMaker([](QWidget *page) { return new QListView(page); }) << false;
        QTest::newRow("tree view") << AreaMaker([](QWidget *page) { return new QTreeView(page); }) << false;
    }
    void otherScrollAreasKeepTheirOwn()
    {
        QFETCH(AreaMaker, make);
        QFETCH(bool, text);
        Page p(make);
        QAccessibleInterface *accessible = p.accessible();
        QVERIFY(accessible);
        // Editors are checked for a text interface, views for a table one.
        if (text)
            QVERIFY(accessible->textInterface());
        else
            QVERIFY(accessible->tableInterface());
    }
};

QTEST_MAIN(TestScrollAreaAccessible)
#include "tst_scroll_area_accessible.moc"
