#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "ui/message_bar.h"

class QScrollArea;
class QVBoxLayout;

namespace quorvel {

class ThemeProvider;

// The floating message bars at the bottom of a widget, stacked: a new bar goes below those
// already shown and none waits for another to go. There is at most one error bar; a new
// error takes its place in it. The stack follows its host's size and takes no room in its
// layout.
class MessageBarStack final : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxBarWidth = 560;
    static constexpr int bottomMargin = 16;

    MessageBarStack(const ThemeProvider &theme, QWidget &host);

    // A bar that stays until its action is pressed or it is dismissed.
    MessageBar *showMessage(const QString &text, const QString &actionLabel, std::function<void()> onAction);
    // The one error bar, with this text.
    MessageBar *showError(const QString &text);

    // Oldest first, as stacked from the top.
    QList<MessageBar *> bars() const;
    MessageBar *errorBar() const { return m_error; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MessageBar *add(MessageBar *bar);
    void place();

    const ThemeProvider &m_theme;
    QWidget &m_host;
    QScrollArea *m_scroll;
    QWidget *m_content;
    QVBoxLayout *m_layout;
    QPointer<MessageBar> m_error;
};

} // namespace quorvel
