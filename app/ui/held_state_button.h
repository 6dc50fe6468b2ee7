#pragma once

#include <QAbstractButton>

namespace quorvel {

// A button whose checked state is shown for its owner, never changed by the button itself.
// A click, Space, or an assistive tool's toggle leaves the state as it is and is told as a
// click; the owner decides and shows the outcome with showChecked.
class HeldStateButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit HeldStateButton(QWidget *parent = nullptr);

    void showChecked(bool checked);

protected:
    void nextCheckState() override {}
    void checkStateSet() override;

private:
    bool m_shown = false;
};

} // namespace quorvel
