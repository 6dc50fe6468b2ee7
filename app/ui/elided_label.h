#pragma once

#include <QLabel>

namespace quorvel {

// A one-line label that cuts its text off with an ellipsis when it does not fit its width.
// text() and the accessible name keep the whole text.
class ElidedLabel final : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text = {}, QWidget *parent = nullptr);

    // The text as drawn at the current width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quorvel
