#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace quorvel {

// Only web and mail addresses open from notes on a click. Notes are typed or pasted text:
// any other scheme (file:, a desktop's custom handler, or none, which the desktop reads as
// a local path) could open or run anything the text names.
bool opensOnClick(const QUrl &url);
bool opensOnClick(const QString &address);

// The address the link prompt stores for what was typed: one without a scheme gets https://
// (mailto: when it is a bare mail address); empty stays empty (the link comes off). None
// when the result is not a valid web or mail address.
std::optional<QString> linkAddressFromTyped(const QString &typed);

// What a click on a link that does not open shows instead: its target.
QString notOpenedText(const QString &address);

} // namespace quorvel
