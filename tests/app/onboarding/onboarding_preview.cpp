// Shows the first screen of a fresh App in a chosen appearance and saves a picture of it:
//   onboarding_preview light|dark WIDTH HEIGHT OUT.png|- [THEME_INDEX]
// With "-" the window stays open for a screenshot of the real X window.
// A looking aid, not a test.

#include <QApplication>
#include <QDebug>
#include <QTimer>
#include <QVBoxLayout>

#include "../main/app_fixture.h"
#include "settings/settings_provider.h"

using namespace quorvel;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc < 5) {
        qWarning("usage: onboarding_preview light|dark WIDTH HEIGHT OUT.png [THEME_INDEX]");
        return 2;
    }
    testing::AppFixture fixture;
    if (argc > 5)
        fixture.preferences->setInt(PreferenceKeys::theme, QByteArray(argv[5]).toInt());
    FixedAppearanceSource *appearance = nullptr;
    auto app = fixture.startWith(appearance);
    appearance->setBrightness(qstrcmp(argv[1], "dark") == 0 ? Brightness::dark : Brightness::light);
    // Inside a plain window, as the host embeds it.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    MyApp *root = app.release(); // the window owns it
    layout->addWidget(root);
    window.resize(QByteArray(argv[2]).toInt(), QByteArray(argv[3]).toInt());
    window.show();
    const QString out = QString::fromLocal8Bit(argv[4]);
    if (out == QLatin1String("-"))
        return QApplication::exec();
    QTimer::singleShot(600, root, [root, out] {
        root->window()->grab().save(out);
        if (qEnvironmentVariableIsSet("PREVIEW_DEBUG")) {
            auto *page = root->findChild<QWidget *>(QStringLiteral("onboardingPage"));
            auto *card = root->findChild<QWidget *>(QStringLiteral("onboardingCard"));
            auto *grid = root->findChild<QWidget *>(QStringLiteral("featureGrid"));
            qInfo() << "page" << page->geometry() << page->heightForWidth(page->width()) << page->sizeHint()
                    << page->minimumSizeHint() << "card" << card->geometry() << "grid" << grid->geometry()
                    << grid->heightForWidth(grid->width());
        }
        QApplication::quit();
    });
    return QApplication::exec();
}
