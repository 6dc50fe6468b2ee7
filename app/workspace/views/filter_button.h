#pragma once

#include <QPointer>

#include <optional>

#include "ui/icon_button.h"

class QMenu;

namespace quorvel {

class WorkspaceState;

// The toolbar's search filters: a slider icon, in the accent colour with the tooltip
// "Filters active" while a filter is set, and a menu of the status and content scopes and the
// projects. Pressing the button while the menu is open closes it.
class FilterButton final : public IconButton {
    Q_OBJECT
public:
    FilterButton(WorkspaceState &state, const ThemeProvider &theme, QWidget *parent = nullptr);

    // The open menu, or null.
    QMenu *menu() const;
    void openMenu();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showLook();
    QMenu *buildMenu();

    WorkspaceState &m_state;
    QPointer<QMenu> m_menu;
    // The press on this button that closed the menu. Qt hands such a press on to the widget
    // under the pointer once the menu is gone; it must not open the menu again.
    std::optional<quint64> m_closingPress;
};

} // namespace quorvel
