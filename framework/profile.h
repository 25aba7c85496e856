// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The private-profile (INI) service: one settings file of "[Section]" lines and "key=value"
// lines, read and written by the classic rules. Section and key names match without regard
// to case; every other section, key, comment and line is kept as it stands when the file is
// written. No Qt here.
//
// Writing replaces the file atomically (a temporary file in the same folder, then a rename)
// under an advisory lock held across read-modify-write, so a crash or a second copy of the
// program never leaves a torn or half-written file.

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "framework/ini.h"

namespace afx {

// A settings file larger than this is taken as damaged: reading it gives the defaults and
// writing leaves it as it is (returns false). The file holds a handful of short lines.
inline constexpr std::size_t kMaxProfileBytes = 4 * 1024 * 1024;

// How long a write waits for another writer's lock before it gives up (and fails, leaving
// the file as it is). Another copy of the program holds the lock for a few milliseconds;
// a lock held longer belongs to something that does not let go.
inline constexpr std::chrono::seconds kProfileLockWait{3};

// $XDG_CONFIG_HOME/<fileName>, or ~/.config/<fileName> when XDG_CONFIG_HOME is unset or
// not absolute. Without a usable $HOME, the account's home folder stands for "~"; with none
// at all the result is empty (reads then give the defaults and writes fail).
std::string AfxProfilePath(std::string_view fileName);

// The value of [section] key, or nullopt when the file, the section or the key is missing or
// the file cannot be read. Never throws and never shows anything. The value comes whole
// (only the blanks at its ends trimmed); a caller with a limit cuts it (AfxProfileValuePrefix).
// The file is read without a lock: writers replace it in one rename, so a reader sees either
// the old file or the new one.
std::optional<std::string> AfxReadProfileString(const std::string& path, std::string_view section,
                                                std::string_view key);

// The whole file, for a caller that reads several keys. Empty when the file is missing,
// unreadable, not a regular file or larger than kMaxProfileBytes.
CIniDocument AfxLoadProfile(const std::string& path);

// At most nMaxBytes of value, cut so that no UTF-8 sequence is split.
std::string AfxProfileValuePrefix(std::string_view value, std::size_t nMaxBytes);

struct ProfileWrite {
    std::string section;
    std::string key;
    std::string value;
};

// Sets each key in order in one atomic replacement of the file. With no writes nothing is
// done and no file is created. Returns false (and leaves the old file whole) when the file
// cannot be written; callers at exit ignore that, as the program ends normally either way.
//
// How: the folder is created (mode 0700, as for any per-user configuration folder) when it
// is missing; an exclusive advisory lock is taken on "<path>.lock" beside the file (waiting
// at most kProfileLockWait for another writer; never through a symbolic link) and held
// across reading, changing and replacing it, so concurrent writers never lose each other's
// keys; the new text goes to a temporary file in the same folder, which is synced, given the
// old file's permissions and owner (0600 for a new file) and renamed over the old one; then
// the folder is synced. A settings file that is a symbolic link is written where the link
// points, and its temporary file is made there. Temporary files that a writer killed before
// its rename left behind are removed by the next write. Replacing the file gives it a new
// inode: extended attributes of the old file are not carried over, and a hard link to the
// old file keeps the old contents.
//
// Nothing is written and false is returned when any write cannot be stored as a line of the
// file (CIniDocument::IsStorable: a name with a line break, for instance), when the old file
// cannot be read whole (unreadable, not a regular file, larger than kMaxProfileBytes: its
// contents would be lost), or when the new text would be larger than kMaxProfileBytes.
bool AfxWriteProfileStrings(const std::string& path, std::span<const ProfileWrite> writes);

// For tests only: a hook called at each step of a write. Returning 0 lets the step go on;
// returning an errno value makes the step fail as if the system had reported it. A hook may
// also end the process, to show what a crash at that point leaves behind.
enum class ProfileStep {
    Locked,      // the lock is held, the old file not yet read
    TempWritten, // the temporary file holds the new text, not yet synced
    Synced,      // the temporary file is synced and closed, not yet renamed
    Renamed,     // the new file is in place, the folder not yet synced
};
using ProfileHook = int (*)(ProfileStep step);
// Installs the hook (nullptr removes it); returns the previous one.
ProfileHook AfxSetProfileHook(ProfileHook hook);

} // namespace afx
