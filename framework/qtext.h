// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's texts are UTF-8 (std::string, std::string_view); Qt's are QString. The one
// conversion the framework's files use on the way to Qt.

#include <QString>

#include <string_view>

namespace afx {

inline QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace afx
