// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file's text model on any input: a section, a key and a value taken from the
// front of the input, the rest as the file's text. Reading never fails and what it reads can
// be written back; a set value reads back (blanks at its ends trimmed); a set changes no line
// but the key's own; setting the same value twice changes nothing more; an unstorable set
// changes nothing at all.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "framework/ini.h"

using afx::CIniDocument;

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "profile fuzz: %s\n", what);
    std::abort();
}

// True when text and changed differ only by an insertion, or inside one line.
bool ChangesAtMostOneLine(const std::string& text, const std::string& changed) {
    const std::size_t nShorter = std::min(text.size(), changed.size());
    std::size_t nPrefix = 0;
    while (nPrefix < nShorter && text[nPrefix] == changed[nPrefix]) {
        ++nPrefix;
    }
    std::size_t nSuffix = 0;
    while (nSuffix < nShorter - nPrefix &&
           text[text.size() - 1 - nSuffix] == changed[changed.size() - 1 - nSuffix]) {
        ++nSuffix;
    }
    const std::string removed = text.substr(nPrefix, text.size() - nPrefix - nSuffix);
    return removed.find('\n') == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const std::string section = provider.ConsumeRandomLengthString(64);
    const std::string key = provider.ConsumeRandomLengthString(64);
    const std::string value = provider.ConsumeRandomLengthString(600);
    const std::string text = provider.ConsumeRemainingBytesAsString();

    CIniDocument document(text);
    if (const auto old = document.GetValue(section, key)) {
        if (CIniDocument::IsStorable(section, key, "") &&
            !CIniDocument::IsStorable(section, key, *old)) {
            Fail("a value read cannot be written back");
        }
    }

    const bool bStorable = CIniDocument::IsStorable(section, key, value);
    if (document.SetValue(section, key, value) != bStorable) {
        Fail("SetValue disagrees with IsStorable");
    }
    if (!bStorable) {
        if (document.Text() != text) {
            Fail("a refused set changed the text");
        }
        return 0;
    }
    if (!ChangesAtMostOneLine(text, document.Text())) {
        Fail("a set changed a line other than its key's");
    }

    const CIniDocument reread(document.Text());
    const auto got = reread.GetValue(section, key);
    if (!got || *got != CIniDocument::Trim(value)) {
        Fail("the set value does not read back");
    }

    CIniDocument again(document.Text());
    again.SetValue(section, key, value);
    if (again.Text() != document.Text()) {
        Fail("setting the same value again changed the text");
    }
    return 0;
}
