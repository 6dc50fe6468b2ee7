/*
 * Draws named Material Icons glyphs into transparent pixmaps and into 1x/2x icons in a given
 * colour. The font is looked up on the first call to available(), either among installed families
 * or by loading the file at fontFile(), and that answer is kept for the process. Names in the
 * codepoint table draw as that one character. Other names are passed as text for the font's
 * ligatures to shape, and has() judges from their width whether they formed one glyph. pixmap()
 * and icon() give a blank image of the requested size whenever has() is false.
 */
#include "settings/icons.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QPainter>

namespace quorvel::icons {

namespace {

Q_LOGGING_CATEGORY(lcIcons, "quorvel.icons")

const QString fontFamily = QStringLiteral("Material Icons");

// The font's own codepoints for the icons App uses; other names go through the
// font's ligatures.
const QHash<QString, char16_t> &codepoints()
{
    // A function-local static, built once on first use with thread-safe initialisation.
    static const QHash<QString, char16_t> table = {
        {QStringLiteral("add"), 0xe145},
        {QStringLiteral("arrow_back"), 0xe5c4},
        {QStringLiteral("arrow_forward"), 0xe5c8},
        {QStringLiteral("bar_chart"), 0xe26b},
        {QStringLiteral("block"), 0xe14b},
        {QStringLiteral("calendar_today"), 0xe935},
        {QStringLiteral("check"), 0xe5ca},
        {QStringLiteral("check_box"), 0xe834},
        {QStringLiteral("check_box_outline_blank"), 0xe835},
        {QStringLiteral("check_circle"), 0xe86c},
        {QStringLiteral("chevron_left"), 0xe5cb},
        {QStringLiteral("chevron_right"), 0xe5cc},
        {QStringLiteral("close"), 0xe5cd},
        {QStringLiteral("content_copy"), 0xe14d},
        {QStringLiteral("create_new_folder"), 0xe2cc},
        {QStringLiteral("delete"), 0xe872},
        {QStringLiteral("delete_outline"), 0xe92e},
        {QStringLiteral("description"), 0xe873},
        {QStringLiteral("drag_indicator"), 0xe945},
        {QStringLiteral("edit"), 0xe3c9},
        {QStringLiteral("email"), 0xe0be},
        {QStringLiteral("error_outline"), 0xe001},
        {QStringLiteral("event"), 0xe878},
        {QStringLiteral("expand_less"), 0xe5ce},
        {QStringLiteral("expand_more"), 0xe5cf},
        {QStringLiteral("filter_list"), 0xe152},
        {QStringLiteral("flag"), 0xe153},
        {QStringLiteral("folder"), 0xe2c7},
        {QStringLiteral("folder_open"), 0xe2c8},
        {QStringLiteral("format_bold"), 0xe238},
        {QStringLiteral("format_italic"), 0xe23f},
        {QStringLiteral("format_list_bulleted"), 0xe241},
        {QStringLiteral("format_list_numbered"), 0xe242},
        {QStringLiteral("format_quote"), 0xe244},
        {QStringLiteral("format_underlined"), 0xe249},
        {QStringLiteral("help_outline"), 0xe8fd},
        {QStringLiteral("history"), 0xe889},
        {QStringLiteral("info_outline"), 0xe88f},
        {QStringLiteral("link"), 0xe157},
        {QStringLiteral("lock"), 0xe897},
        {QStringLiteral("mail"), 0xe158},
        {QStringLiteral("more_horiz"), 0xe5d3},
        {QStringLiteral("more_vert"), 0xe5d4},
        {QStringLiteral("notes"), 0xe26c},
        {QStringLiteral("notifications"), 0xe7f4},
        {QStringLiteral("notifications_off"), 0xe7f6},
        {QStringLiteral("open_in_new"), 0xe89e},
        {QStringLiteral("palette"), 0xe40a},
        {QStringLiteral("pause"), 0xe034},
        {QStringLiteral("play_arrow"), 0xe037},
        {QStringLiteral("radio_button_unchecked"), 0xe836},
        {QStringLiteral("redo"), 0xe15a},
        {QStringLiteral("refresh"), 0xe5d5},
        {QStringLiteral("remove"), 0xe15b},
        {QStringLiteral("replay"), 0xe042},
        {QStringLiteral("schedule"), 0xe8b5},
        {QStringLiteral("search"), 0xe8b6},
        {QStringLiteral("settings"), 0xe8b8},
        {QStringLiteral("stop"), 0xe047},
        {QStringLiteral("strikethrough_s"), 0xe257},
        {QStringLiteral("sync"), 0xe627},
        {QStringLiteral("timer"), 0xe425},
        {QStringLiteral("title"), 0xe264},
        {QStringLiteral("today"), 0xe8df},
        {QStringLiteral("undo"), 0xe166},
        {QStringLiteral("warning"), 0xe002},
    };
    return table;
}

bool loadFont()
{
    // An installed family is used as it is; the file is only a fallback.
    if (QFontDatabase::families().contains(fontFamily))
        return true;
    // Not known to fontconfig (or not on this OS's font path): load the package's file.
    const QString path = fontFile();
    // addApplicationFont returns -1 on failure, so a value >= 0 means the file registered.
    if (QFile::exists(path) && QFontDatabase::addApplicationFont(path) >= 0)
        return true;
    qCWarning(lcIcons, "The icon font \"Material Icons\" is not installed; icons are left blank");
    return false;
}

QFont iconFont(int size)
{
    QFont font(fontFamily);
    font.setPixelSize(size);
    // NoFontMerging keeps Qt from drawing characters the font lacks with another font's glyphs.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

// The text that draws the icon: its codepoint, or its name shaped by the font's ligatures.
QString glyphText(const QString &name)
{
    // A listed name becomes its single code unit; any other name, known or not, is returned
    // unchanged for ligature shaping.
    const auto it = codepoints().constFind(name);
    if (it != codepoints().constEnd())
        return QString(QChar(*it));
    return name;
}

} // namespace

QString fontFile()
{
    return QStringLiteral(
        "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
}

bool available()
{
    // loadFont runs once, on the first call from any caller, and later calls reuse its answer even
    // if the installed fonts change afterwards.
    static const bool loaded = loadFont();
    return loaded;
}

bool has(const QString &name)
{
    // Calling available() first also performs the one-time font load.
    if (!available() || name.isEmpty())
        return false;
    if (codepoints().contains(name))
        return true;
    // A name that is no ligature draws as a row of letters, much wider than one glyph.
    const QFontMetricsF metrics(iconFont(24));
    // A name that shapes to one glyph is about one em wide at 24 px, so anything wider than 36 px
    // is taken as spelled-out letters.
    return metrics.horizontalAdvance(name) <= 24 * 1.5;
}

QPixmap pixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio)
{
    // The backing store is size × ratio device pixels (18 at ratio 2.0 gives 36 × 36), while
    // setDevicePixelRatio keeps drawing in logical units of 18.
    QPixmap image(QSize(size, size) * devicePixelRatio);
    image.setDevicePixelRatio(devicePixelRatio);
    // Filled before the has() check, so an unknown name or a missing font still gives a
    // transparent image of full size.
    image.fill(Qt::transparent);
    if (!has(name))
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(iconFont(size));
    painter.setPen(color);
    // The font's pixel size equals the box side, so the glyph fills the square and is centred in
    // it.
    painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, glyphText(name));
    return image;
}

QIcon icon(const QString &name, const QColor &color, int size)
{
    QIcon result;
    // Normal and Active get identical 1x and 2x images, so the active state looks the same as the
    // normal one.
    for (const qreal ratio : {1.0, 2.0}) {
        const QPixmap image = pixmap(name, color, size, ratio);
        result.addPixmap(image, QIcon::Normal);
        result.addPixmap(image, QIcon::Active);
    }
    QColor disabled = color;
    // Disabled draws the colour at 38 % alpha, and only a 2x image is added for it.
    disabled.setAlphaF(0.38f);
    result.addPixmap(pixmap(name, disabled, size, 2.0), QIcon::Disabled);
    return result;
}

} // namespace quorvel::icons
