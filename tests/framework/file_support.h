// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers for the file tests: a scratch folder per test, whole-file reads and writes, and
// running a piece of a test in a child process (as an unprivileged user, or with a small
// file system of its own mounted in a private mount namespace), with its verdict sent back.

#include <functional>
#include <string>
#include <string_view>

namespace files_test {

// A fresh folder under the test temporary folder, removed with everything in it at the end
// (permissions restored first, so that read-only folders go too).
class ScratchDir {
public:
    ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir();
    const std::string& Path() const { return m_strPath; }
    std::string operator/(std::string_view name) const;

private:
    std::string m_strPath;
};

bool WriteFile(const std::string& path, std::string_view data);
// The whole file, or "<unreadable: ...>" when it cannot be read.
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// Names in a folder, sorted, "." and ".." left out.
std::string ListDir(const std::string& path);

// What a child process reports: empty for success, "SKIP: why" when the machine cannot do
// what the test needs, anything else describes a failure.
using ChildBody = std::function<std::string()>;

// Runs body in a forked child and returns its verdict; a child that dies or exits without
// a verdict is reported as such.
std::string RunInChild(const ChildBody& body);

// The same, with the child running as an unprivileged user (nobody) when the tests run as
// root, since root passes every permission check. Not root: runs as the current user.
std::string RunUnprivileged(const ChildBody& body);

// The same, with a tmpfs mounted at mountPoint (mount options such as "size=64k") in a
// private mount namespace of the child (a user namespace too when not root). The mount is
// gone when the child ends. "SKIP: ..." when namespaces or mounts are not allowed here.
std::string RunWithTmpfs(const std::string& mountPoint, const std::string& options,
                         const ChildBody& body);

// Remounts the tmpfs at mountPoint read-only (inside RunWithTmpfs). Empty on success.
std::string RemountReadOnly(const std::string& mountPoint);

// True when the verdict asks to skip; the test then calls GTEST_SKIP with it.
inline bool IsSkip(const std::string& verdict) {
    return verdict.starts_with("SKIP");
}

} // namespace files_test

// Ends a test with the child's verdict: skipped, passed or failed with its text.
#define EXPECT_CHILD_OK(verdict)                                                                   \
    do {                                                                                           \
        const std::string strVerdict_ = (verdict);                                                 \
        if (::files_test::IsSkip(strVerdict_))                                                     \
            GTEST_SKIP() << strVerdict_;                                                           \
        EXPECT_EQ(strVerdict_, "");                                                                \
    } while (false)
