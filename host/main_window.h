#pragma once

#include <QMainWindow>
#include <QRect>

namespace quorvel::toolkit {
class ViewController;
}

namespace quorvel::host {

// The one main window. Closing hides it: App and its state keep running.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    // What the program makes it with, before the set-up adjusts it.
    static QRect defaultFrame() { return {80, 60, 1024, 700}; }

    explicit MainWindow(QRect initialFrame = defaultFrame(), QString appLibraryPath = {},
                        QWidget *parent = nullptr);

    toolkit::ViewController *viewController() const { return m_viewController; }
    QAction *quitAction() const { return m_quit; }
    QAction *closeAction() const { return m_close; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    toolkit::ViewController *m_viewController;
    QAction *m_quit;
    QAction *m_close;
};

} // namespace quorvel::host
