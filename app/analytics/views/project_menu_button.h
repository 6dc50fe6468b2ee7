#pragma once

#include <QAbstractButton>
#include <QMenu>
#include <QPointer>

#include <optional>

namespace quorvel {

class ThemeProvider;

// The analytics sheet's project button: a folder icon, the project's name and a down
// arrow. Pressing it opens its menu below it; pressing it again while the menu is open
// closes the menu (Qt would otherwise hand that closing press on to the button, which
// would open the menu again).
class ProjectMenuButton final : public QAbstractButton {
    Q_OBJECT
public:
    ProjectMenuButton(QMenu *menu, const ThemeProvider &theme, QWidget *parent = nullptr);

    QMenu *menu() const { return m_menu; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showMenu();

    const ThemeProvider &m_theme;
    QPointer<QMenu> m_menu;
    // The time of the press that closed the menu over this button: Qt replays that press
    // to the button with the same time.
    std::optional<quint64> m_closingPress;
};

} // namespace quorvel
