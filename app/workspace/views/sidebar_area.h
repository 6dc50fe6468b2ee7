#pragma once

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace quorvel {

class DateSidebar;
class ThemeProvider;
class WorkspaceState;

// The room at the left for the date sidebar and its divider. Showing or hiding it changes
// its width over 180 ms; a hidden sidebar is discarded and the next one starts afresh.
class SidebarArea final : public QWidget {
    Q_OBJECT
public:
    static constexpr int animationMs = 180;
    static constexpr int fullWidth = 228 + 1;

    SidebarArea(WorkspaceState &state, const ThemeProvider &theme, QWidget *parent = nullptr);

    // The sidebar, or null while it is hidden.
    DateSidebar *sidebar() const { return m_sidebar; }

Q_SIGNALS:
    void sidebarCreated(DateSidebar *sidebar);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow(bool animate);
    void place();

    WorkspaceState &m_state;
    const ThemeProvider &m_theme;
    QPointer<DateSidebar> m_sidebar;
    QPointer<QVariantAnimation> m_resize;
    bool m_hiding = false;
};

} // namespace quorvel
