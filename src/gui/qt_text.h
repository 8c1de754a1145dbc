#pragma once
// The window's one edge between its texts and the core's: study texts are single-byte
// Windows-1252, file paths are the system's bytes, and the system's fixed messages are written
// with CR LF line ends that a Qt label shows as plain line breaks.

#include <QString>

#include <string>
#include <string_view>

namespace owb {

QString FromSystemText(std::string_view cp1252);
std::string ToSystemText(const QString& text);

QString FromPath(const std::string& path);
std::string ToPath(const QString& path);

// A fixed message as shown: CR LF and lone CR become line breaks.
QString ShownText(std::string_view message);

}  // namespace owb
