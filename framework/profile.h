#pragma once
// The private-profile (INI) service: one settings file of "[Section]" lines and "key=value"
// lines, read and written by the classic rules. Section and key names match without regard
// to case; every other section, key, comment and line is kept as it stands when the file is
// written. No Qt here.
//
// Writing replaces the file atomically (a temporary file in the same folder, then a rename)
// under an advisory lock held across read-modify-write, so a crash or a second copy of the
// program never leaves a torn or half-written file.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace afx {

// $XDG_CONFIG_HOME/<fileName>, or ~/.config/<fileName> when XDG_CONFIG_HOME is unset or
// not absolute.
std::string AfxProfilePath(std::string_view fileName);

// The value of [section] key, or nullopt when the file, the section or the key is missing or
// the file cannot be read. Never throws and never shows anything.
std::optional<std::string> AfxReadProfileString(const std::string& path, std::string_view section,
                                                std::string_view key);

struct ProfileWrite {
    std::string section;
    std::string key;
    std::string value;
};

// Sets each key in order in one atomic replacement of the file. With no writes nothing is
// done and no file is created. Returns false (and leaves the old file whole) when the file
// cannot be written; callers at exit ignore that, as the program ends normally either way.
bool AfxWriteProfileStrings(const std::string& path, std::span<const ProfileWrite> writes);

} // namespace afx
