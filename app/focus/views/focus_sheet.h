#pragma once

#include <QCoro/QCoroTask>

#include <QList>
#include <QPointer>
#include <QTimer>

#include "ui/sheet_frame.h"

class QPushButton;

namespace quorvel {

class FocusRing;
class GlyphToolButton;
class PomodoroTimer;
class SessionButton;

// The sheet in which the user runs the focus timer. It holds no timer state: once a second
// while open it redraws from the timer's values, and its buttons call the timer's
// operations, so a button's effect shows at the next refresh. Closing it leaves the
// countdown as it is.
class FocusSheet final : public SheetFrame {
    Q_OBJECT
public:
    // The session lengths offered, in minutes, in this order.
    static constexpr int sessionMinutes[] = {5, 15, 25, 45};
    static constexpr int refreshIntervalMs = 1000;

    // Opens the sheet over the window of `anchor` and ends when it closes. The theme must
    // outlive the sheet; the sheet closes itself if the timer goes away first.
    static QCoro::Task<> open(QWidget *anchor, PomodoroTimer &timer, const ThemeProvider &theme);

    FocusSheet(QWidget *anchor, PomodoroTimer &timer, const ThemeProvider &theme);

    // Reads the timer's values and redraws; the one-second refresh calls it.
    void refresh();

private:
    void pressPrimary();
    void retintPrimary();

    QPointer<PomodoroTimer> m_timer;
    QTimer m_refresh;
    FocusRing *m_ring;
    QPushButton *m_primary;
    GlyphToolButton *m_stop;
    QList<SessionButton *> m_sessions;
    // What the primary button shows, and so what pressing it does.
    bool m_showsRunning = false;
};

} // namespace quorvel
