// SPDX-License-Identifier: GPL-3.0-or-later
// The settings-file service on a healthy file system: where the file lives, what a write
// leaves in it, what it keeps, and what a read gives back.

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "framework/profile.h"
#include "tests/framework/file_support.h"

using afx::AfxLoadProfile;
using afx::AfxReadProfileString;
using afx::AfxWriteProfileStrings;
using afx::ProfileWrite;
using files_test::FileExists;
using files_test::ListDir;
using files_test::ReadFile;
using files_test::ScratchDir;
using files_test::WriteFile;

namespace {

// Sets or unsets an environment variable for the life of the object.
class EnvGuard {
public:
    // The name is kept as a pointer, so it must outlive the guard; the tests here pass string
    // literals. The destructor puts back what the constructor found.
    EnvGuard(const char* name, const char* value) : m_name(name) {
        // The old value is copied before the variable changes, because setenv or unsetenv may
        // invalidate the pointer that getenv returned.
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        // Null and "" are different requests: null removes the variable, while "" leaves it set
        // but empty. The xdg_unset and xdg_empty rows need both.
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // A second guard holding the same saved value would restore the variable twice, perhaps after
    // a later guard had changed it, so copying is ruled out.
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;
    ~EnvGuard() {
        if (m_old) {
            ::setenv(m_name, m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

private:
    const char* m_name;
    // Empty when the variable was not set at all; a variable set to "" is held as an empty string,
    // so the destructor can tell the two apart.
    std::optional<std::string> m_old;
};

struct PathCase {
    const char* name;
    const char* xdgConfigHome; // nullptr: unset
    const char* home;
    const char* expected;
};

// XDG_CONFIG_HOME counts only when it is an absolute path; unset, empty and relative values all
// fall back to .config under HOME. Trailing slashes are dropped before the name is joined, so
// "/cfg//" gives "/cfg/pelk.ini" and "/" gives "/pelk.ini" with a single slash.
const PathCase kPathCases[] = {
    {"xdg_config_home", "/cfg", "/home/ann", "/cfg/pelk.ini"},
    {"xdg_trailing_slashes", "/cfg//", "/home/ann", "/cfg/pelk.ini"},
    {"xdg_unset", nullptr, "/home/ann", "/home/ann/.config/pelk.ini"},
    {"xdg_empty", "", "/home/ann", "/home/ann/.config/pelk.ini"},
    {"xdg_relative_ignored", "cfg", "/home/ann", "/home/ann/.config/pelk.ini"},
    {"xdg_root", "/", "/home/ann", "/pelk.ini"},
};

class ProfilePath : public ::testing::TestWithParam<PathCase> {};

TEST_P(ProfilePath, FollowsTheBaseDirectoryRules) {
    const PathCase& c = GetParam();
    // Both guards must be named locals: they have to stay alive across the call below, and they
    // restore the environment when the test ends, even if the expectation fails.
    EnvGuard xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
    EnvGuard home("HOME", c.home);
    EXPECT_EQ(afx::AfxProfilePath("pelk.ini"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfilePath, ::testing::ValuesIn(kPathCases),
                         [](const auto& test) { return std::string(test.param.name); });

// With both variables gone, the folder depends on the account that runs the test, so only the
// shape of the path is checked: absolute, and ending in the usual folder and file name.
TEST(ProfilePathFallback, WithoutHomeUsesTheAccountsHomeFolder) {
    EnvGuard xdg("XDG_CONFIG_HOME", nullptr);
    EnvGuard home("HOME", nullptr);
    const std::string path = afx::AfxProfilePath("pelk.ini");
    // Stops the test here on an empty path, since front() on an empty string is undefined.
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_TRUE(path.ends_with("/.config/pelk.ini")) << path;
}

// The writes that the program makes at exit: the list, then the page count.
std::vector<ProfileWrite> ExitWrites(std::vector<std::string> files, const char* pages) {
    std::vector<ProfileWrite> writes;
    // Places count from 1: {"/a", "/b"} becomes File1=/a and File2=/b. An empty list adds no file
    // entries.
    for (std::size_t i = 0; i < files.size(); ++i) {
        writes.push_back({"Recent File List", "File" + std::to_string(i + 1), files[i]});
    }
    // Null leaves the page count out of the batch, so a test can write the list alone.
    if (pages != nullptr) {
        writes.push_back({"Settings", "PreviewPages", pages});
    }
    return writes;
}

// Permission bits only, with the file type masked off. It gives 0 when stat fails, which cannot
// match the nonzero modes the tests expect.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Tells a replaced file from one left untouched: a replacement renamed into place brings its own
// inode number. Gives 0 when stat fails.
ino_t InodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class ProfileWriteTest : public ::testing::Test {
protected:
    ScratchDir m_dir;
    // Built from m_dir, so it must stay declared after it; members are initialized in declaration
    // order.
    std::string m_path = m_dir / "pelk.ini";
};

TEST_F(ProfileWriteTest, FirstWriteCreatesTheFileWithBothSections) {
    ASSERT_TRUE(AfxWriteProfileStrings(m_path, ExitWrites({"/home/ann/a", "/home/ann/b"}, "3")));
    EXPECT_EQ(ReadFile(m_path), "[Recent File List]\n"
                                "File1=/home/ann/a\n"
                                "File2=/home/ann/b\n"
                                "\n"
                                "[Settings]\n"
                                "PreviewPages=3\n");
    EXPECT_EQ(ModeOf(m_path), 0600u);
    // Only the file and its lock remain: no temporary file is left behind.
    EXPECT_EQ(ListDir(m_dir.Path()), "pelk.ini pelk.ini.lock");
    // Section and key are found whatever their letter case: the file holds "Recent File List" and
    // "File2".
    EXPECT_EQ(AfxReadProfileString(m_path, "recent file list", "FILE2"), "/home/ann/b");
}

// An empty batch counts as success, yet makes no folder, settings file or lock file, even where
// the path's parent folders are missing.
TEST_F(ProfileWriteTest, NothingToWriteCreatesNothing) {
    const std::string deep = m_dir / "missing/config/pelk.ini";
    EXPECT_TRUE(AfxWriteProfileStrings(deep, {}));
    EXPECT_TRUE(AfxWriteProfileStrings(m_path, {}));
    EXPECT_EQ(ListDir(m_dir.Path()), "");
}

// Two levels are missing here, "home" and ".config" inside it; each one that the write creates
// must be open to its owner only.
TEST_F(ProfileWriteTest, MissingConfigurationFolderIsCreatedPrivate) {
    const std::string folder = m_dir / "home/.config";
    const std::string path = folder + "/pelk.ini";
    ASSERT_TRUE(AfxWriteProfileStrings(path, ExitWrites({"/a"}, nullptr)));
    EXPECT_EQ(ReadFile(path), "[Recent File List]\nFile1=/a\n");
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(m_dir / "home"), 0700u);
}

// The existing section and key are matched without regard to case and keep their own spelling, so
// "file1" gets the new value in place. The file uses CRLF, and the added blank line and [Settings]
// section must use it too.
TEST_F(ProfileWriteTest, EditedFileKeepsEverythingElse) {
    const std::string before = "; written by hand\r\n"
                               "[Window]\r\n"
                               "Left = 10\r\n"
                               "\r\n"
                               "[recent file list]\r\n"
                               "file1=/old/one\r\n"
                               "File2=/old/two\r\n"
                               "File3=/old/three\r\n"
                               "; keep me\r\n";
    ASSERT_TRUE(WriteFile(m_path, before));
    // As at exit with one entry: writing stops at the first empty place, so File2 and File3
    // keep what the file has.
    ASSERT_TRUE(AfxWriteProfileStrings(m_path, ExitWrites({"/new/one"}, "2")));
    EXPECT_EQ(ReadFile(m_path), "; written by hand\r\n"
                                "[Window]\r\n"
                                "Left = 10\r\n"
                                "\r\n"
                                "[recent file list]\r\n"
                                "file1=/new/one\r\n"
                                "File2=/old/two\r\n"
                                "File3=/old/three\r\n"
                                "; keep me\r\n"
                                "\r\n"
                                "[Settings]\r\n"
                                "PreviewPages=2\r\n");
}

// A write replaces the file with a new one, so the old mode has to be carried over; 0640 differs
// from the 0600 of a first write, which shows that it was.
TEST_F(ProfileWriteTest, KeepsTheOldFilesPermissions) {
    ASSERT_TRUE(WriteFile(m_path, "[Settings]\nPreviewPages=1\n"));
    ASSERT_EQ(::chmod(m_path.c_str(), 0640), 0);
    ASSERT_TRUE(AfxWriteProfileStrings(m_path, ExitWrites({}, "4")));
    EXPECT_EQ(ModeOf(m_path), 0640u);
    EXPECT_EQ(AfxReadProfileString(m_path, "Settings", "PreviewPages"), "4");
}

TEST_F(ProfileWriteTest, SameValuesLeaveTheFileAlone) {
    ASSERT_TRUE(AfxWriteProfileStrings(m_path, ExitWrites({"/a", "/b"}, "3")));
    const ino_t before = InodeOf(m_path);
    // Still reports success, although nothing needed to change.
    ASSERT_TRUE(AfxWriteProfileStrings(m_path, ExitWrites({"/a", "/b"}, "3")));
    EXPECT_EQ(InodeOf(m_path), before);
    ASSERT_TRUE(AfxWriteProfileStrings(m_path, ExitWrites({"/c"}, nullptr)));
    EXPECT_NE(InodeOf(m_path), before); // a change replaces the file whole
}

// The batch is all or nothing: File1 could be stored, but the bad File2 value refuses both. This
// is checked once with no file, where none may appear, and once with an old file, which must keep
// its text.
TEST_F(ProfileWriteTest, UnstorableValueWritesNothingAtAll) {
    // A file name with a line feed must not turn into lines of its own.
    const std::vector<ProfileWrite> writes = {
        {"Recent File List", "File1", "/ok"},
        {"Recent File List", "File2", "/tmp/x\n[Settings]\nPreviewPages=99"},
    };
    EXPECT_FALSE(AfxWriteProfileStrings(m_path, writes));
    EXPECT_FALSE(FileExists(m_path));

    ASSERT_TRUE(WriteFile(m_path, "[Recent File List]\nFile1=/old\n"));
    EXPECT_FALSE(AfxWriteProfileStrings(m_path, writes));
    EXPECT_EQ(ReadFile(m_path), "[Recent File List]\nFile1=/old\n");
}

TEST_F(ProfileWriteTest, SymbolicLinkStaysALinkAndItsTargetChanges) {
    const std::string target = m_dir / "dotfiles.ini";
    ASSERT_TRUE(WriteFile(target, "[Settings]\nPreviewPages=1\n"));
    ASSERT_EQ(::symlink(target.c_str(), m_path.c_str()), 0);
    ASSERT_TRUE(AfxWriteProfileStrings(m_path, ExitWrites({}, "5")));
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and report the target's type, hiding a
    // link that had been replaced by a plain file.
    ASSERT_EQ(::lstat(m_path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFile(target), "[Settings]\nPreviewPages=5\n");
}

TEST_F(ProfileWriteTest, LongValuesRoundTripWhole) {
    // 1001 bytes, well past the 259 used as a limit below, so a read that cut values at that limit
    // would show.
    const std::string longPath = "/" + std::string(1000, 'p');
    ASSERT_TRUE(AfxWriteProfileStrings(m_path, ExitWrites({longPath}, nullptr)));
    const std::optional<std::string> value =
        AfxReadProfileString(m_path, "Recent File List", "File1");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, longPath);
    // A caller holding at most 259 characters gets the first 259.
    EXPECT_EQ(afx::AfxProfileValuePrefix(*value, 259), longPath.substr(0, 259));
}

// One call of AfxProfileValuePrefix; nMax counts bytes, not letters.
struct PrefixCase {
    const char* name;
    std::string value;
    std::size_t nMax;
    std::string expected;
};

// The last two rows hold four bytes, "ab" and then one two-byte letter. A limit of 3 would keep
// only half of that letter, so the result stops at 2 bytes; a limit of 4 keeps everything.
const PrefixCase kPrefixCases[] = {
    {"short_value_whole", "/a/b", 259, "/a/b"},
    {"exact_length_whole", std::string(259, 'x'), 259, std::string(259, 'x')},
    {"cut_at_limit", std::string(300, 'x'), 259, std::string(259, 'x')},
    // "ü" is two bytes; a cut between them moves before the letter.
    {"never_splits_a_letter", "ab\xC3\xBC", 3, "ab"},
    {"letter_that_fits", "ab\xC3\xBC", 4, "ab\xC3\xBC"},
};

class ProfileValuePrefix : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(ProfileValuePrefix, CutsWithinTheLimit) {
    const PrefixCase& c = GetParam();
    EXPECT_EQ(afx::AfxProfileValuePrefix(c.value, c.nMax), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileValuePrefix, ::testing::ValuesIn(kPrefixCases),
                         [](const auto& test) { return std::string(test.param.name); });

// One load serves several lookups. The gap at File2 reads as no value and does not hide File3
// after it.
TEST_F(ProfileWriteTest, LoadedDocumentAnswersEveryKey) {
    ASSERT_TRUE(WriteFile(m_path, "[Recent File List]\nFile1=/a\nFile3=/c\n[Settings]\n"
                                  "PreviewPages=3\n"));
    const afx::CIniDocument document = AfxLoadProfile(m_path);
    EXPECT_EQ(document.GetValue("Recent File List", "File1"), "/a");
    EXPECT_EQ(document.GetValue("Recent File List", "File2"), std::nullopt);
    EXPECT_EQ(document.GetValue("Recent File List", "File3"), "/c");
    EXPECT_EQ(document.GetValue("Settings", "PreviewPages"), "3");
    // A missing file loads as an empty document, so a caller can query it like any other.
    EXPECT_EQ(AfxLoadProfile(m_dir / "missing.ini").Text(), "");
}

} // namespace
