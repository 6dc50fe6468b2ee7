#pragma once

#include <QWidget>

class QLabel;

namespace quorvel {

namespace analytics {
struct FocusMetric;
}

// One focus figure in a larger text style, with its caption below in a small one.
class FocusMetric final : public QWidget {
    Q_OBJECT
public:
    explicit FocusMetric(QWidget *parent = nullptr);

    void setMetric(const analytics::FocusMetric &metric);
    QString figure() const;
    QString caption() const;

private:
    QLabel *m_figure;
    QLabel *m_caption;
};

} // namespace quorvel
