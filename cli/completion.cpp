// SPDX-License-Identifier: GPL-3.0-or-later
// The completion scripts of bash, zsh and fish, written from the options CLI11 holds: every
// option once, with the words its value may take. The packages install what
// `pelk-cli --completion SHELL` writes, so a new option reaches every shell by itself.

#include "antenna/antenna.h"
#include "bandmap/lines.h"
#include "cli/options.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace pelk::cli {
namespace {

enum class Value : std::uint8_t {
    None,  // a flag
    Words, // a flag whose inputs are words after it (--batch [FILE], --sweep ...)
    Any,   // a value with nothing to offer (a number, a list)
    Choice,
    File,
};

struct Entry {
    // Short names come first and long ones last, so names.back() is a long name whenever the
    // option has one.
    std::vector<std::string> names; // "--format", "-h"
    std::string summary;            // the description up to its first stop
    Value value = Value::None;
    std::vector<std::string> choices;
    bool files = false; // the words after it are files (--batch)
};

// Taken from the preset table itself, so a new preset is offered without a change here.
std::vector<std::string> LineWords() {
    std::vector<std::string> words;
    for (const bandmap::LinePreset& preset : bandmap::LinePresets()) {
        words.emplace_back(preset.name);
    }
    return words;
}

// The words an option's value may take, where they are few.
std::vector<std::string> Choices(const std::string& name) {
    if (name == "--format") {
        return {"text", "csv", "json"};
    }
    if (name == "--line") {
        return LineWords();
    }
    if (name == "--region") {
        return {"1", "2", "3"};
    }
    if (name == "--completion") {
        return {"bash", "zsh", "fish"};
    }
    if (name == "--model") {
        return {"nec", "rule"};
    }
    if (name == "--ground") {
        std::vector<std::string> words;
        for (const antenna::NamedGround& ground : antenna::NamedGrounds()) {
            words.emplace_back(ground.name);
        }
        return words;
    }
    // Empty means there are no words to offer; Entries then takes the value as a file or as free
    // input.
    return {};
}

// The description's first sentence without its asides in parentheses, cut at a comma or a
// blank to a line's length; without brackets, which zsh's option specs reserve.
std::string Summary(const std::string& description) {
    constexpr std::size_t kWidth = 60;
    std::string out;
    int depth = 0;
    for (std::size_t i = 0; i < description.size(); ++i) {
        const char c = description[i];
        if (c == '(' || c == ')') {
            // Counts nested parentheses. A closing one without a partner leaves the depth at zero,
            // so it cannot hide the text after it.
            depth += c == '(' ? 1 : (depth > 0 ? -1 : 0);
            continue;
        }
        // A full stop counts only before a blank or at the very end, so the point in "0.2" does
        // not end the sentence.
        const bool stop =
            c == ';' || (c == '.' && (i + 1 == description.size() || description[i + 1] == ' '));
        if (depth == 0 && stop) {
            break;
        }
        // Dropping an aside would leave the blanks from both its sides: "height (in ft) above"
        // becomes "height above" because the second blank is skipped.
        if (depth > 0 || c == '[' || c == ']' || (c == ' ' && !out.empty() && out.back() == ' ')) {
            continue;
        }
        // When a comma follows an aside, the blank before it goes too: "height (in ft), above"
        // becomes "height, above".
        if (c == ',' && !out.empty() && out.back() == ' ') {
            out.pop_back();
        }
        out += c;
    }
    if (out.size() > kWidth) {
        // The last comma within reach is preferred, then the last blank, then a hard cut. rfind
        // looks at positions up to and including 60, and the cut drops the character found, so at
        // most 60 remain.
        std::size_t cut = out.rfind(',', kWidth);
        if (cut == std::string::npos) {
            cut = out.rfind(' ', kWidth);
        }
        out.resize(cut == std::string::npos ? kWidth : cut);
    }
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

// The shells' two ways with a quote inside single quotes: bash and zsh close the quotes
// around a quoted quote, fish escapes it.
enum class Quoting : std::uint8_t { Posix, Fish };

// `text` inside single quotes, for the shell that reads it.
std::string Quoted(std::string_view text, Quoting quoting) {
    const bool fish = quoting == Quoting::Fish;
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'') {
            // The word don't comes out as 'don'\''t' for bash and zsh and as 'don\'t' for fish.
            out += fish ? "\\'" : "'\\''";
        } else if (c == '\\' && fish) {
            // Fish treats a backslash as an escape even inside single quotes, so it is doubled
            // there; bash and zsh read it literally.
            out += "\\\\";
        } else {
            out += c;
        }
    }
    out += '\'';
    return out;
}

// Reduces CLI11's options to what the three writers need, so that each of them walks the same list
// and only the syntax differs.
std::vector<Entry> Entries(const CLI::App& app) {
    std::vector<Entry> entries;
    for (const CLI::Option* option :
         app.get_options([](const CLI::Option* opt) { return !opt->get_positional(); })) {
        Entry entry;
        for (const std::string& name : option->get_snames()) {
            entry.names.push_back("-" + name);
        }
        for (const std::string& name : option->get_lnames()) {
            entry.names.push_back("--" + name);
        }
        // Options without a dashed name cannot be completed, and names.back() below needs at least
        // one.
        if (entry.names.empty()) {
            continue;
        }
        entry.summary = Summary(option->get_description());
        const std::string& longName = entry.names.back();
        // CLI11 expects no value for a flag. A flag that still carries a type name is one that
        // takes words after it, so the two are told apart by that name.
        if (option->get_expected_max() == 0) {
            entry.value = option->get_type_name().empty() ? Value::None : Value::Words;
            entry.files = longName == "--batch";
        } else {
            entry.choices = Choices(longName);
            entry.value = !entry.choices.empty() ? Value::Choice
                          : longName == "--svg"  ? Value::File
                                                 : Value::Any;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string Joined(const std::vector<std::string>& words, std::string_view between) {
    std::string out;
    for (const std::string& word : words) {
        if (!out.empty()) {
            out += between;
        }
        out += word;
    }
    return out;
}

// One pass sorts the options into four heaps: branches for values with known words or files, a
// shared branch for values with nothing to offer, the list of all names, and the flags followed by
// files. The script is then put together from them in the order in which it must test the command
// line.
std::string Bash(const std::vector<Entry>& entries) {
    std::vector<std::string> all;
    std::string cases;
    std::vector<std::string> quiet;
    std::vector<std::string> fileWords;
    for (const Entry& e : entries) {
        all.insert(all.end(), e.names.begin(), e.names.end());
        const std::string names = Joined(e.names, "|");
        if (e.value == Value::Choice) {
            // For --format this writes a branch that offers text, csv and json and returns. The
            // words stand unescaped in a blank-separated list within single quotes, so a choice
            // must contain neither blanks nor quotes.
            cases += "    " + names + ")\n        COMPREPLY=($(compgen -W '" +
                     Joined(e.choices, " ") + "' -- \"$cur\"))\n        return ;;\n";
        } else if (e.value == Value::File) {
            cases += "    " + names + ")\n        _pelk_cli_files\n        return ;;\n";
        } else if (e.value == Value::Any) {
            // These end up in a branch that returns with COMPREPLY empty, so no option names or
            // files are offered where a number is due.
            quiet.push_back(names);
        }
        if (e.files) {
            fileWords.push_back(names);
        }
    }
    // Because bash splits at the '=', "--format=csv" arrives as three words. With the cursor on
    // the '=' itself the current word is taken as empty and the previous one is already --format;
    // with it on "csv" the previous word is '=', and the option is one further back.
    std::string out = "# pelk-cli completion for bash, written by pelk-cli --completion bash\n"
                      "_pelk_cli_files() {\n"
                      "    compopt -o filenames 2>/dev/null\n"
                      "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
                      "}\n"
                      "_pelk_cli() {\n"
                      "    local cur=${COMP_WORDS[COMP_CWORD]}\n"
                      "    local prev=${COMP_WORDS[COMP_CWORD-1]}\n"
                      "    local i\n"
                      "    COMPREPLY=()\n"
                      "    # --format=csv: bash splits the word at the =\n"
                      "    if [[ $cur == = ]]; then\n"
                      "        cur=\n"
                      "    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then\n"
                      "        prev=${COMP_WORDS[COMP_CWORD-2]}\n"
                      "    fi\n"
                      "    case $prev in\n";
    out += cases;
    // An empty list would write a branch without a pattern, which bash rejects as a syntax error.
    if (!quiet.empty()) {
        out += "    " + Joined(quiet, "|") + ")\n        return ;;\n";
    }
    // The order matters. After a lone -- everything is a file, even a word starting with a dash,
    // so that test precedes the one that offers option names.
    out += "    esac\n"
           "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
           "        if [[ ${COMP_WORDS[i]} == -- ]]; then\n"
           "            _pelk_cli_files\n"
           "            return\n"
           "        fi\n"
           "    done\n"
           "    if [[ $cur == -* ]]; then\n"
           "        COMPREPLY=($(compgen -W '" +
           Joined(all, " ") +
           "' -- \"$cur\"))\n"
           "        return\n"
           "    fi\n";
    // Reached only for a word that does not start with a dash: files are offered if one of these
    // flags stands anywhere earlier on the line.
    if (!fileWords.empty()) {
        out += "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
               "        case ${COMP_WORDS[i]} in\n"
               "        " +
               Joined(fileWords, "|") +
               ")\n"
               "            _pelk_cli_files\n"
               "            return ;;\n"
               "        esac\n"
               "    done\n";
    }
    out += "}\n"
           "complete -F _pelk_cli pelk-cli\n";
    return out;
}

// Writes one _arguments spec for each name, so an option with a short and a long name takes two
// lines with the same summary. A choice looks like '--format=[summary]:format:(text csv json)'.
std::string Zsh(const std::vector<Entry>& entries) {
    std::string out = "#compdef pelk-cli\n"
                      "# pelk-cli completion for zsh, written by pelk-cli --completion zsh\n"
                      "_arguments -s -S \\\n";
    for (const Entry& e : entries) {
        for (const std::string& name : e.names) {
            std::string described = name;
            const bool value =
                e.value == Value::Choice || e.value == Value::File || e.value == Value::Any;
            // In a spec the trailing '=' lets the value follow either after an equals sign or as
            // the next word.
            if (value && name.rfind("--", 0) == 0) {
                described += '=';
            }
            described += "[" + e.summary + "]";
            if (e.value == Value::Choice) {
                described += ":" + name.substr(2) + ":(" + Joined(e.choices, " ") + ")";
            } else if (e.value == Value::File) {
                described += ":file:_files";
            } else if (e.value == Value::Any) {
                described += ":" + name.substr(2) + ": ";
            }
            // Each spec ends in a backslash that continues the command, so another line must
            // follow it.
            out += "  " + Quoted(described, Quoting::Posix) + " \\\n";
        }
    }
    // Closes the command without a backslash and offers files for the remaining words.
    out += "  '*:input:_files'\n";
    return out;
}

// Fish takes one command for each option instead of a function. The opening -f turns file names
// off for the whole program, and the lines below turn them on again where a file belongs.
std::string Fish(const std::vector<Entry>& entries) {
    std::string out = "# pelk-cli completion for fish, written by pelk-cli --completion fish\n"
                      "complete -c pelk-cli -f\n";
    for (const Entry& e : entries) {
        out += "complete -c pelk-cli";
        for (const std::string& name : e.names) {
            // Fish wants names without dashes: --format becomes "-l format" and -h becomes "-s h".
            out += name.rfind("--", 0) == 0 ? " -l " + name.substr(2) : " -s " + name.substr(1);
        }
        if (e.value == Value::Choice) {
            // -x both requires a value and keeps files out of the list; a file option uses -r -F
            // instead, which requires a value and allows files.
            out += " -x -a '" + Joined(e.choices, " ") + "'";
        } else if (e.value == Value::File) {
            out += " -r -F";
        } else if (e.value == Value::Any) {
            out += " -x";
        }
        out += " -d " + Quoted(e.summary, Quoting::Fish) + "\n";
        if (e.files) {
            // A second command offers files once the flag has been seen on the line. The substr(2)
            // strips the two dashes, so the last name must be a long one.
            out += "complete -c pelk-cli -n '__fish_seen_argument -l " + e.names.back().substr(2) +
                   "' -F\n";
        }
    }
    return out;
}

} // namespace

// An unknown shell gives an empty script, which is how the caller can tell; the names are matched
// exactly, in lower case.
std::string CompletionScript(const CLI::App& app, std::string_view shell) {
    if (shell == "bash") {
        return Bash(Entries(app));
    }
    if (shell == "zsh") {
        return Zsh(Entries(app));
    }
    if (shell == "fish") {
        return Fish(Entries(app));
    }
    return {};
}

} // namespace pelk::cli
