/*
 * Builds the focus sheet on a SheetFrame card and keeps it in step with a PomodoroTimer by
 * polling. The constructor lays out the header, the ring, the play-pause and stop controls, and
 * one SessionButton for each entry of sessionMinutes. It wires each button straight to a timer
 * operation. A QTimer then calls refresh every second, and refresh copies the remaining time, the
 * length and the running state into the ring, the primary button and the session selection.
 * m_showsRunning is set only by refresh, and it decides both what the primary button shows and
 * what pressing it does.
 */
#include "focus/views/focus_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "focus/pomodoro_timer.h"
#include "focus/views/focus_ring.h"
#include "focus/views/session_button.h"
#include "settings/color_math.h"
#include "settings/icons.h"
#include "settings/theme_provider.h"
#include "ui/await_dialog.h"
#include "ui/glyph_tool_button.h"
#include "ui/style.h"

namespace quorvel {

namespace {

constexpr QSize maximumCardSize(360, 520);
constexpr int padding = 20;

// Discards the dialog's result, so the task only marks when the sheet has closed.
QCoro::Task<> untilClosed(QDialog *sheet)
{
    co_await awaitDialog(sheet);
}

} // namespace

QCoro::Task<> FocusSheet::open(QWidget *anchor, PomodoroTimer &timer, const ThemeProvider &theme)
{
    // open itself is not a coroutine; it hands the new heap sheet to untilClosed and returns that
    // task.
    return untilClosed(new FocusSheet(anchor, timer, theme));
}

FocusSheet::FocusSheet(QWidget *anchor, PomodoroTimer &timer, const ThemeProvider &theme)
    : SheetFrame(anchor, theme, maximumCardSize)
    , m_timer(&timer)
    , m_ring(new FocusRing(theme, card()))
    , m_primary(new QPushButton(card()))
    , m_stop(new GlyphToolButton(QStringLiteral("stop"), QStringLiteral("Stop focus"), theme, card()))
{
    setObjectName(QStringLiteral("focusSheet"));
    setWindowTitle(QStringLiteral("Focus"));
    setAccessibleName(QStringLiteral("Focus"));

    auto *title = plainLabel(QStringLiteral("Focus"), card());
    title->setObjectName(QStringLiteral("focusTitle"));
    setTextStyle(title, TextStyleId::titleMedium);
    setTextWeight(title, TextWeight::semibold);
    auto *close = new GlyphToolButton(QStringLiteral("close"), QStringLiteral("Close"), theme, card());
    close->setObjectName(QStringLiteral("focusClose"));
    // The close glyph rejects the dialog; the countdown itself is untouched.
    connect(close, &QToolButton::clicked, this, &QDialog::reject);

    m_primary->setObjectName(QStringLiteral("focusPrimary"));
    setButtonStyle(m_primary, ButtonStyle::filled);
    // Not auto-default, so holding the initial focus does not make it the dialog's Enter button.
    m_primary->setAutoDefault(false);
    m_primary->setIconSize(QSize(18, 18));
    m_primary->setMinimumWidth(112);
    connect(m_primary, &QPushButton::clicked, this, &FocusSheet::pressPrimary);
    m_stop->setObjectName(QStringLiteral("focusStop"));
    m_stop->setGlyphSize(22);
    // Guarded because the timer can be destroyed while the sheet is still open.
    connect(m_stop, &QToolButton::clicked, this, [this] {
        if (m_timer)
            m_timer->stopPomodoro();
    });

    auto *caption = plainLabel(QStringLiteral("DURATION"), card());
    caption->setObjectName(QStringLiteral("focusDurationCaption"));
    setTextStyle(caption, TextStyleId::labelSmall);
    setTextRole(caption, TextRole::secondary);

    auto *header = new QHBoxLayout;
    header->addWidget(title, 1);
    header->addWidget(close);

    auto *controls = new QHBoxLayout;
    controls->setSpacing(10);
    controls->addStretch(1);
    controls->addWidget(m_primary);
    controls->addWidget(m_stop);
    controls->addStretch(1);

    auto *choices = new QHBoxLayout;
    choices->setSpacing(8);
    choices->addStretch(1);
    for (const int minutes : sessionMinutes) {
        auto *choice = new SessionButton(minutes, theme, card());
        // minutes is captured by value and widened before multiplying; for example, 25 resets the
        // session to 1500 seconds.
        connect(choice, &QAbstractButton::clicked, this, [this, minutes] {
            if (m_timer)
                m_timer->resetPomodoro(qint64(minutes) * 60);
        });
        choices->addWidget(choice);
        m_sessions.append(choice);
    }
    choices->addStretch(1);

    auto *layout = new QVBoxLayout(card());
    // The top and right margins are 6 px tighter than the others (20, 14, 14, 20), so the close
    // glyph sits nearer the corner.
    layout->setContentsMargins(padding, padding - 6, padding - 6, padding);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addSpacing(12);
    layout->addWidget(m_ring, 0, Qt::AlignHCenter);
    layout->addSpacing(20);
    layout->addLayout(controls);
    layout->addSpacing(22);
    layout->addWidget(caption, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addLayout(choices);

    // Tab follows the card from the top: Close, the controls, then the lengths.
    QWidget::setTabOrder(close, m_primary);
    QWidget::setTabOrder(m_primary, m_stop);
    // The primary button takes focus first when the sheet opens.
    setInitialFocus(m_primary);
    // The icon's colour depends on the theme, so the icon is rebuilt at each theme change, not
    // just at each refresh.
    connect(&theme, &ThemeProvider::changed, this, &FocusSheet::retintPrimary);
    // Gone with the workspace: nothing left to show.
    connect(&timer, &QObject::destroyed, this, &QDialog::reject);

    m_refresh.setInterval(refreshIntervalMs);
    connect(&m_refresh, &QTimer::timeout, this, &FocusSheet::refresh);
    m_refresh.start();
    // Filled in at once, so the sheet shows real values before the first one-second tick.
    refresh();
}

void FocusSheet::refresh()
{
    if (!m_timer)
        return;
    const qint64 remaining = m_timer->pomodoroRemaining();
    const qint64 length = m_timer->pomodoroDuration();
    m_ring->setTime(remaining, length);
    // Recorded before the text and the icon are chosen, since both follow it.
    m_showsRunning = m_timer->pomodoroRunning();
    m_primary->setText(m_showsRunning ? QStringLiteral("Pause") : QStringLiteral("Focus"));
    retintPrimary();
    for (qsizetype i = 0; i < m_sessions.size(); ++i)
        m_sessions[i]->setSelected(length / 60 == sessionMinutes[i]);
}

void FocusSheet::pressPrimary()
{
    if (!m_timer)
        return;
    // Acts on the state shown at the last refresh, not on a fresh reading, so a press always does
    // what the label says.
    if (m_showsRunning)
        m_timer->pausePomodoro();
    else
        m_timer->startPomodoro();
}

void FocusSheet::retintPrimary()
{
    const ColorScheme &scheme = theme().current().scheme;
    // The ink comes from the theme's primary pair through color::readableOn; the icon is rebuilt
    // at the same size as the button's 18 px icon size.
    const QColor ink = color::readableOn(scheme.primary, scheme.onPrimary, 3.0);
    m_primary->setIcon(
        icons::icon(m_showsRunning ? QStringLiteral("pause") : QStringLiteral("play_arrow"), ink, 18));
}

} // namespace quorvel
