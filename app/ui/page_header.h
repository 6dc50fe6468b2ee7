#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace quorvel {

class ThemeProvider;

// The bar at the top of a full page: a back arrow and the page's title. The page decides
// what going back means (backRequested); the arrow does nothing else.
class PageHeader final : public QWidget {
    Q_OBJECT
public:
    PageHeader(const QString &title, const ThemeProvider &theme, QWidget *parent = nullptr);

    QPushButton *backButton() const { return m_back; }
    QLabel *title() const { return m_title; }

Q_SIGNALS:
    void backRequested();

private:
    void tint();

    const ThemeProvider &m_theme;
    QPushButton *m_back;
    QLabel *m_title;
};

} // namespace quorvel
