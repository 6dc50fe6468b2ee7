#pragma once

#include <optional>

#include "ui/choice_button.h"

namespace quorvel {

// One range choice of the analytics sheet: a preset of months ("3 months") or "Custom"
// (no months). Selected when the sheet's range is that choice.
class RangeButton final : public ChoiceButton {
    Q_OBJECT
public:
    RangeButton(std::optional<int> months, const ThemeProvider &theme, QWidget *parent = nullptr)
        : ChoiceButton(months ? QString::number(*months) + QStringLiteral(" months")
                              : QStringLiteral("Custom"),
                       Tint::neutral, theme, parent)
        , m_months(months)
    {
        setObjectName(months ? QStringLiteral("analyticsRange%1").arg(*months)
                             : QStringLiteral("analyticsRangeCustom"));
    }

    std::optional<int> months() const { return m_months; }

private:
    std::optional<int> m_months;
};

} // namespace quorvel
