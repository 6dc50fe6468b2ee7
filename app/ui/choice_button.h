#pragma once

#include <QAbstractButton>

namespace quorvel {

class ThemeProvider;

// One of a few choices shown side by side (a session length, a range of months): a rounded
// button that shows whether it is the selected one. The view sets the selection from its
// model; a click only reports itself. Selected reads as "checked" to assistive technology.
class ChoiceButton : public QAbstractButton {
    Q_OBJECT
public:
    // accent: the selected one on a light fill with a stronger border in the primary colour;
    // neutral: a faint fill and a stronger border in the text colour. Unselected ones have a
    // plain border in the divider colour.
    enum class Tint { accent, neutral };

    ChoiceButton(const QString &text, Tint tint, const ThemeProvider &theme, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override {}
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QFont labelFont() const;

    const ThemeProvider &m_theme;
    Tint m_tint;
    bool m_hovered = false;
    bool m_selecting = false;
};

} // namespace quorvel
