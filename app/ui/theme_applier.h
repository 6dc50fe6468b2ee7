#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class QLabel;
class QVariantAnimation;

namespace quorvel {

class ThemeProvider;

// Keeps the root view dressed in the shown theme: palette and generated style sheet,
// reapplied at every change. A change while the view is shown cross-fades from the
// old look over crossFadeDuration ms, when Motion allows.
class ThemeApplier final : public QObject {
    Q_OBJECT
public:
    ThemeApplier(const ThemeProvider &theme, QWidget &root, QObject *parent = nullptr);

    static constexpr int crossFadeDuration = 200;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();
    void crossFadeFrom(const class QPixmap &oldLook);

    const ThemeProvider &m_theme;
    QWidget &m_root;
    QPointer<QLabel> m_overlay;
    QPointer<QVariantAnimation> m_fade;
};

} // namespace quorvel
