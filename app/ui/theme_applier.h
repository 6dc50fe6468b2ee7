#pragma once

#include <QObject>
#include <QPointer>

#include "ui/app_export.h"

class QWidget;
class QLabel;
class QVariantAnimation;

namespace quorvel {

class ThemeProvider;

// Keeps the root view dressed in the shown theme: palette and generated style sheet,
// reapplied at every change. A change while the view is shown cross-fades from the
// old look over `animationDuration` ms.
class QUORVEL_APP_EXPORT ThemeApplier final : public QObject {
    Q_OBJECT
public:
    ThemeApplier(const ThemeProvider &theme, QWidget &root, QObject *parent = nullptr);

    // 0 switches at once (tests).
    void setAnimationDuration(int milliseconds) { m_duration = milliseconds; }
    int animationDuration() const { return m_duration; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();
    void crossFadeFrom(const class QPixmap &oldLook);

    const ThemeProvider &m_theme;
    QWidget &m_root;
    int m_duration = 200;
    QPointer<QLabel> m_overlay;
    QPointer<QVariantAnimation> m_fade;
};

} // namespace quorvel
