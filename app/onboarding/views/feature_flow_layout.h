#pragma once

#include <QLayout>
#include <QList>

namespace quorvel {

// Lays the welcome card's tiles left to right and wraps them: two per row when the
// width allows, else one per row at full width.
class FeatureFlowLayout final : public QLayout {
    Q_OBJECT
public:
    static constexpr int columnGap = 24;
    static constexpr int rowGap = 20;
    static constexpr int twoColumnWidth = 500;

    // Width of each tile for the width available inside the card.
    static int tileWidth(int available);

    explicit FeatureFlowLayout(QWidget *parent = nullptr);
    ~FeatureFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items in `rect` (or only measures, when `apply` is false); returns the height.
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
};

} // namespace quorvel
