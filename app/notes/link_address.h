#pragma once

#include <QString>
#include <QUrl>

namespace quorvel {

// Only web and mail addresses open from notes on a click. Notes are typed or pasted text:
// any other scheme (file:, a desktop's custom handler, or none, which the desktop reads as
// a local path) could open or run anything the text names.
bool opensOnClick(const QUrl &url);
bool opensOnClick(const QString &address);

// What a click on a link that does not open shows instead: its target.
QString notOpenedText(const QString &address);

} // namespace quorvel
