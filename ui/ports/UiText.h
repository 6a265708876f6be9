#pragma once

#include <QString>
#include <cstdint>
#include <string>

namespace ui {

// A string-table text as Qt shows it.
QString UiText(uint32_t id);

inline QString ToQ(const std::string& utf8) {
    return QString::fromStdString(utf8);
}
inline std::string FromQ(const QString& text) {
    return text.toStdString();
}

}  // namespace ui
