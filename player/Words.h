#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace museum {
// Splits a command line as a shell splits words: blanks separate, '...' and "..." quote, a backslash escapes
// the next character (not inside '...'), and an unquoted '#' at the start of a word begins a comment.
// Returns nullopt (with a message) for an unterminated quote.
std::optional<std::vector<std::string>> SplitWords(std::string_view line, std::string* error = nullptr);
}  // namespace museum
