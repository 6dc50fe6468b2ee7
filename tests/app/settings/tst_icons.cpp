#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTest>

#include "settings/icons.h"

using namespace quorvel;

namespace {

// Count of inked pixels and whether every opaque one has the tint's colour.
std::pair<int, bool> ink(const QPixmap &pixmap, const QColor &tint)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    bool tinted = true;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128) {
                ++count;
                if (qAlpha(image.pixel(x, y)) == 255)
                    tinted = tinted && QColor(image.pixel(x, y)).rgb() == tint.rgb();
            }
    return {count, tinted};
}

} // namespace

class TestIcons : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Only a missing file excuses a blank icon; with the file there, the font must load.
        if (!QFile::exists(icons::fontFile()))
            QSKIP(qPrintable(icons::fontFile() +
                             QStringLiteral(" is not installed (scripts/setup installs it)")));
        QVERIFY2(icons::available(), "the icon font's file is there, yet it did not load");
    }

    void drawsTintedGlyphs_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"sync", "format_list_bulleted", "schedule", "folder", "timer", "lock",
                                 "check_circle", "arrow_forward", "access_alarm"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void drawsTintedGlyphs()
    {
        QFETCH(QString, name);
        QVERIFY(icons::has(name));
        const QColor tint(0x52, 0x66, 0x5a);
        const QPixmap pixmap = icons::pixmap(name, tint, 18);
        QCOMPARE(pixmap.size(), QSize(18, 18));
        const auto [count, tinted] = ink(pixmap, tint);
        QVERIFY2(count > 10, qPrintable(QString::number(count)));
        QVERIFY(tinted);
        // Sharp on a 2x screen: twice the pixels, same logical size.
        const QPixmap sharp = icons::pixmap(name, tint, 18, 2.0);
        QCOMPARE(sharp.size(), QSize(36, 36));
        QCOMPARE(sharp.deviceIndependentSize(), QSizeF(18, 18));
    }

    // A name the font does not know stays blank instead of drawing its letters.
    void unknownNamesAreBlank()
    {
        QVERIFY(!icons::has(QStringLiteral("no_such_icon_here")));
        QVERIFY(!icons::has(QString()));
        const QPixmap pixmap = icons::pixmap(QStringLiteral("no_such_icon_here"), Qt::black, 18);
        QCOMPARE(pixmap.size(), QSize(18, 18));
        QCOMPARE(ink(pixmap, Qt::black).first, 0);
        QVERIFY(!icons::icon(QStringLiteral("arrow_forward"), Qt::black, 16).isNull());
    }
};

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
