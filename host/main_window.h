#pragma once

#include <QMainWindow>

namespace quorvel::toolkit {
class ViewController;
}

namespace quorvel::host {

// The one main window. Closing hides it: App and its state keep running.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    toolkit::ViewController *viewController() const { return m_viewController; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    toolkit::ViewController *m_viewController;
};

} // namespace quorvel::host
