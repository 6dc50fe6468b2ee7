#pragma once

#include <QObject>

#include "settings/color_scheme.h"

namespace quorvel {

// The desktop's light or dark appearance, followed live.
class AppearanceSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~AppearanceSource() override;

    virtual Brightness brightness() const = 0;

Q_SIGNALS:
    void brightnessChanged(quorvel::Brightness brightness);
};

// An appearance set by hand: tests, and tools that show a screen in a given look.
class FixedAppearanceSource final : public AppearanceSource {
    Q_OBJECT
public:
    explicit FixedAppearanceSource(Brightness brightness = Brightness::light, QObject *parent = nullptr);

    Brightness brightness() const override { return m_brightness; }
    void setBrightness(Brightness brightness);

private:
    Brightness m_brightness;
};

} // namespace quorvel
