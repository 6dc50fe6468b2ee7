#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

#include "support/app_version.h"

class QLabel;

namespace quorvel {

class PageHost;
class SettingsProvider;
class ThemeProvider;

namespace toolkit {
class UrlOpener;
}

// The support and about page: the version the host reports, and a panel that composes an
// e-mail to support. Its texts follow the text-size setting. Closing it (the back arrow)
// returns to the page beneath.
class SupportScreen final : public QWidget {
    Q_OBJECT
public:
    static inline const QString loadingText = QStringLiteral("Loading...");
    static constexpr int maxColumnWidth = 680;

    // `urls` opens the e-mail; the settings give the text-size factor. All outlive the page.
    SupportScreen(AppVersion version, std::shared_ptr<toolkit::UrlOpener> urls,
                  const SettingsProvider &settings, const ThemeProvider &theme, PageHost &pages,
                  QWidget *parent = nullptr);

    const QString &versionText() const { return m_versionText; }

    // Asks the host for the version and shows it, if the page is still there.
    QCoro::Task<> loadVersion();
    // Composes the support e-mail, with the version asked for again, and opens it.
    QCoro::Task<> sendEmail();

private:
    QLabel *scaledLabel(const QString &text, int baseSize, QWidget *parent);
    QWidget *buildInfoRow(const QString &value, QWidget *parent);
    void rescale();
    void tint();

    AppVersion m_version;
    std::shared_ptr<toolkit::UrlOpener> m_urls;
    const SettingsProvider &m_settings;
    const ThemeProvider &m_theme;
    QString m_versionText = loadingText;
    QLabel *m_versionValue = nullptr;
    // Each scaled label and its size at the factor 1.
    std::vector<std::pair<QLabel *, int>> m_scaled;
    std::vector<std::pair<QLabel *, QString>> m_icons;
};

} // namespace quorvel
