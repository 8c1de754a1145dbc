/*
 * Converts between Qt strings and the core's byte strings. Study texts go through the Windows-1252
 * converters and paths through QFile's system encoding.
 */
#include "gui/qt_text.h"

#include <QFile>

#include "core/code_page.h"

namespace owb {

QString FromSystemText(std::string_view cp1252) { return QString::fromStdString(Cp1252ToUtf8(cp1252)); }

std::string ToSystemText(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

QString FromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

std::string ToPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString ShownText(std::string_view message) {
  QString text = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
  // CR LF is replaced before lone CR, so "a\r\nb" becomes one line break rather than two.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

}  // namespace owb
