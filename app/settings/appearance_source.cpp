/*
 * Supplies the abstract source's out-of-line destructor and a fixed source whose brightness
 * changes only through setBrightness, emitting brightnessChanged only when the value differs.
 */
#include "settings/appearance_source.h"

namespace quorvel {

AppearanceSource::~AppearanceSource() = default;

FixedAppearanceSource::FixedAppearanceSource(Brightness brightness, QObject *parent)
    : AppearanceSource(parent)
    , m_brightness(brightness)
{
}

void FixedAppearanceSource::setBrightness(Brightness brightness)
{
    if (brightness == m_brightness)
        return;
    m_brightness = brightness;
    Q_EMIT brightnessChanged(brightness);
}

} // namespace quorvel
