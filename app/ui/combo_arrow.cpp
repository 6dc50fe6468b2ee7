#include "ui/combo_arrow.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

#include "settings/app_theme_data.h"

namespace quorvel {

namespace {
// The size of the other small icons beside text (row and toolbar glyphs are 18).
constexpr int arrowBox = 18;

QImage drawChevron(const QColor &color, int scale)
{
    QImage image(arrowBox * scale, arrowBox * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 1.5);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    const double mid = arrowBox / 2.0;
    QPainterPath chevron;
    chevron.moveTo(mid - 4.5, mid - 2.25);
    chevron.lineTo(mid, mid + 2.25);
    chevron.lineTo(mid + 4.5, mid - 2.25);
    painter.drawPath(chevron);
    return image;
}

// The path of the chevron in `color`, drawn on first use; empty when it cannot be written.
QString chevronFile(const QColor &color)
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/quorvel-look-XXXXXX"));
    if (!folder.isValid())
        return {};
    const QString base = folder.filePath(QStringLiteral("chevron-") + color.name(QColor::HexArgb).mid(1));
    const QString path = base + QStringLiteral(".png");
    if (QFile::exists(path))
        return path;
    // Qt picks the @2x file for sharp screens by itself.
    if (!drawChevron(color, 2).save(base + QStringLiteral("@2x.png")) || !drawChevron(color, 1).save(path))
        return {};
    return path;
}
} // namespace

QString comboArrowStyleSheet(const AppThemeData &theme)
{
    const QString path = chevronFile(theme.scheme.onSurfaceVariant);
    if (path.isEmpty())
        return {};
    return QStringLiteral(
               "QComboBox { padding-right: %1px; }\n"
               "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; "
               "width: %1px; border: none; background: transparent; }\n"
               "QComboBox::down-arrow { image: url(%2); width: %3px; height: %3px; }\n")
        .arg(arrowBox + 6)
        .arg(path)
        .arg(arrowBox);
}

} // namespace quorvel
