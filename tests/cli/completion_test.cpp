// SPDX-License-Identifier: GPL-3.0-or-later
// The completion scripts pelk-cli writes, loaded in the real shells: bash (its completion
// function called as bash calls it), zsh (an interactive zsh on a pseudo-terminal, asked
// with Tab) and fish (complete -C). Each is asked the same command lines.

#include "tests/cli/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace pelk::cli::test {
namespace {

namespace fs = std::filesystem;

// Calls the completion function with the words bash would give it: the line split at blanks
// and at '=' (which COMP_WORDBREAKS holds), the cursor at its end.
constexpr const char* kBashDriver = R"sh(source "$1" || exit 3
line=$2
read -ra COMP_WORDS <<< "${line//=/ = }"
[[ $line == *' ' ]] && COMP_WORDS+=("")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_LINE=$line
COMP_POINT=${#line}
"$(complete -p pelk-cli | sed 's/.*-F \([^ ]*\).*/\1/')"
printf '%s\n' "${COMPREPLY[@]}"
)sh";

// An interactive zsh on a pseudo-terminal with the script in its fpath: compadd is wrapped
// to write down every match; once the shell has said it is ready the line is typed and Tab
// pressed, and a marker the shell prints afterwards says the completion is over.
constexpr const char* kZshDriver = R"sh(zmodload zsh/zpty || exit 3
dir=$1 line=$2 out=$dir/matches
zpty -b z zsh -f -i
zpty -w z "fpath=($dir \$fpath); autoload -Uz compinit; compinit -u -d $dir/dump"
zpty -w z "compadd() { local -a hits; builtin compadd -O hits \"\$@\"; print -rl -- \$hits >> $out; builtin compadd \"\$@\" }"
zpty -w z "print re\$((1+1))dy"
zpty -r z seen '*re2dy*' || exit 4
zpty -n -w z "$line"$'\t'
zpty -n -w z $'\x15print z$((6*7))done\n'
zpty -r z seen '*z42done*' || exit 4
zpty -d z
[[ -f $out ]] && cat $out
exit 0
)sh";

class Completion : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pelk-completion-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        std::ofstream(m_dir + "/rows.tsv") << "7.15\t135\n";
    }
    void TearDown() override { fs::remove_all(m_dir); }

    static std::string Shell(const std::string& name) {
        for (const char* dir : {"/usr/bin/", "/bin/"}) {
            if (fs::exists(dir + name)) {
                return dir + name;
            }
        }
        ADD_FAILURE() << name << " is not installed (scripts/deps.sh installs it)";
        return {};
    }

    // The script of `shell`, written by pelk-cli where the shell looks for it.
    std::string Script(const std::string& shell) const {
        const CliRun run = RunCli({"--completion", shell});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::string path = m_dir + (shell == "zsh" ? "/_pelk-cli" : "/pelk-cli." + shell);
        std::ofstream(path) << run.out;
        return path;
    }

    // What `shell` offers at the end of `line`, one match a line.
    std::vector<std::string> Offered(const std::string& shell, const std::string& line) const {
        const std::string script = Script(shell);
        pelk::test::ProcessRun run;
        if (shell == "bash") {
            run = pelk::test::RunProgram(Shell("bash"),
                                         {"--norc", "-c", kBashDriver, "bash", script, line});
        } else if (shell == "zsh") {
            run =
                pelk::test::RunProgram(Shell("zsh"), {"-f", "-c", kZshDriver, "zsh", m_dir, line});
            std::filesystem::remove(m_dir + "/matches");
        } else {
            run = pelk::test::RunProgram(
                Shell("fish"),
                {"--no-config", "-c", "source $argv[1]; and complete -C $argv[2]", script, line});
        }
        EXPECT_EQ(run.exitCode, 0) << shell << ": " << run.err;
        std::vector<std::string> matches;
        for (std::string match : Lines(run.out)) {
            match = match.substr(0, match.find('\t')); // fish: the match, a tab, its description
            // A file by its name: zsh offers a path a component at a time.
            match = match.substr(match.rfind('/') + 1);
            if (!match.empty() &&
                std::find(matches.begin(), matches.end(), match) == matches.end()) {
                matches.push_back(match);
            }
        }
        return matches;
    }

    std::string m_dir;
};

TEST_F(Completion, EveryShellOffersTheOptionsTheirValuesAndFiles) {
    struct Case {
        const char* name;
        std::string line; // {dir} stands for the folder holding rows.tsv; files by their name
        std::vector<std::string> offered;
        std::vector<std::string> notOffered;
    };
    const std::vector<Case> cases = {
        {"an option", "pelk-cli 7.15 135 --for", {"--format"}, {"--feedline"}},
        {"the words of a value", "pelk-cli --format ", {"text", "csv", "json"}, {"rows.tsv"}},
        {"a line", "pelk-cli 7.15 135 --line tw", {"twinlead"}, {"ladder"}},
        {"a shell", "pelk-cli --completion z", {"zsh"}, {}},
        {"a model", "pelk-cli --feedline 100 135 --model ", {"nec", "rule"}, {"rows.tsv"}},
        {"a ground", "pelk-cli --feedline 100 135 --ground a", {"average"}, {"poor", "rows.tsv"}},
        {"the FILE of --batch", "pelk-cli --batch {dir}/ro", {"rows.tsv"}, {}},
        {"the FILE of --svg", "pelk-cli --feedline 100 135 --svg {dir}/ro", {"rows.tsv"}, {}},
        {"a number: nothing", "pelk-cli --feedline 100 135 --margin {dir}/ro", {}, {"rows.tsv"}},
    };
    const auto place = [&](std::string text) {
        const std::size_t at = text.find("{dir}");
        return at == std::string::npos ? text : text.replace(at, 5, m_dir);
    };
    for (const char* shell : {"bash", "zsh", "fish"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(shell) + ": " + c.name);
            const std::vector<std::string> matches = Offered(shell, place(c.line));
            for (const std::string& word : c.offered) {
                EXPECT_NE(std::find(matches.begin(), matches.end(), word), matches.end())
                    << testing::PrintToString(matches);
            }
            for (const std::string& word : c.notOffered) {
                EXPECT_EQ(std::find(matches.begin(), matches.end(), word), matches.end())
                    << testing::PrintToString(matches);
            }
        }
    }
}

// The scripts are written from the options the program parses: every option --help lists
// is offered by every shell.
TEST_F(Completion, EveryOptionOfTheHelpIsOffered) {
    const CliRun help = RunCli({"--help"});
    std::vector<std::string> options;
    for (const std::string& line : Lines(help.out)) {
        if (line.rfind("  --", 0) == 0) {
            options.push_back(line.substr(2, line.find_first_of(" ,", 2) - 2));
        }
    }
    ASSERT_GT(options.size(), 15u);
    for (const char* shell : {"bash", "zsh", "fish"}) {
        SCOPED_TRACE(shell);
        const std::vector<std::string> matches = Offered(shell, "pelk-cli --");
        for (const std::string& option : options) {
            EXPECT_NE(std::find(matches.begin(), matches.end(), option), matches.end()) << option;
        }
    }
}

} // namespace
} // namespace pelk::cli::test
