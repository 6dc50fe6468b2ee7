#pragma once

#include <QWidget>

class QLabel;

namespace quorvel {

class ThemeProvider;

// One tile of the welcome card: an icon in a 34-wide column, then the title in
// semibold over the description. Its width comes from FeatureFlowLayout.
class Feature final : public QWidget {
    Q_OBJECT
public:
    static constexpr int iconColumnWidth = 34;
    static constexpr int iconSize = 18;

    Feature(const QString &icon, const QString &title, const QString &description, const ThemeProvider &theme,
            QWidget *parent = nullptr);

    QString iconName() const { return m_icon; }
    QString title() const;
    QString description() const;

private:
    void tint();

    const ThemeProvider &m_theme;
    QString m_icon;
    QLabel *m_iconLabel;
    QLabel *m_title;
    QLabel *m_description;
};

} // namespace quorvel
