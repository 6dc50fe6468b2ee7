#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

#include "ui/app_export.h"
#include "ui/page_host.h"

class QStackedLayout;
class QVariantAnimation;

namespace quorvel {

// The page stack of the root view: full pages are pushed over the current one and popped
// back; a replaced page is gone for good. A pushed page slides in from the right over the
// page beneath, which stays alive (hidden once covered), and slides out again when it
// closes. The back keys (Escape, Alt+Left) close the page that has focus.
class QUORVEL_APP_EXPORT Navigator final : public QWidget, public PageHost {
    Q_OBJECT
public:
    static constexpr int slideDuration = 260;

    explicit Navigator(QWidget *parent = nullptr);
    ~Navigator() override;

    void push(QWidget *page);
    // Removes and deletes the top page; the one beneath shows again. The last page stays.
    void pop();
    // Replaces the top page; the old page is deleted and cannot be returned to.
    void replaceTop(QWidget *page);

    void pushPage(QWidget *page) override { push(page); }
    void closePage(QWidget *page) override;

    QWidget *top() const;
    int depth() const;
    // Whether a page is sliding in or out.
    bool isSliding() const;

Q_SIGNALS:
    void topChanged(QWidget *page);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void addBackKeys(QWidget *page);
    // Slides `moving` from one horizontal offset (a fraction of the width) to another, then
    // runs `done`; without motion, or while not shown, runs `done` at once.
    void slide(QWidget *moving, qreal from, qreal to, std::function<void()> done);
    void finishSlide();
    void placeMoving();

    QStackedLayout *m_stack;
    QPointer<QVariantAnimation> m_slide;
    QPointer<QWidget> m_moving;
    qreal m_offset = 0;
    std::function<void()> m_slideDone;
};

} // namespace quorvel
