#pragma once

#include <QFrame>

#include <functional>

class QLabel;
class QPushButton;

namespace quorvel {

class IconButton;
class ThemeProvider;

// One floating message: a text, at most one action and a close control. It stays until the
// action is pressed or it is dismissed; either way it says `closed` once and deletes itself.
class MessageBar final : public QFrame {
    Q_OBJECT
public:
    enum class Kind { info, error };

    // An empty actionLabel shows no action. onAction runs at most once, before the bar closes.
    MessageBar(Kind kind, const QString &text, const QString &actionLabel, std::function<void()> onAction,
               const ThemeProvider &theme, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    QString text() const;
    void setText(const QString &text);

    // Presses the action (when there is one) and closes.
    void trigger();
    // Closes without the action.
    void dismiss();

Q_SIGNALS:
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void close(bool runAction);

    const ThemeProvider &m_theme;
    Kind m_kind;
    QLabel *m_text;
    QPushButton *m_action = nullptr;
    IconButton *m_close;
    std::function<void()> m_onAction;
    bool m_closed = false;
};

} // namespace quorvel
