#pragma once

#include "ui/choice_button.h"

namespace quorvel {

// One session length of the focus sheet: "5m", "15m"...; selected when the session length
// is that many whole minutes.
class SessionButton final : public ChoiceButton {
    Q_OBJECT
public:
    SessionButton(int minutes, const ThemeProvider &theme, QWidget *parent = nullptr)
        : ChoiceButton(QString::number(minutes) + QLatin1Char('m'), Tint::accent, theme, parent)
        , m_minutes(minutes)
    {
        setObjectName(QStringLiteral("focusSession%1").arg(minutes));
    }

    int minutes() const { return m_minutes; }

private:
    int m_minutes;
};

} // namespace quorvel
