/*
 * One pass builds the current word in cur, while inWord records that a word has begun even if cur
 * is still empty, so '' gives an empty word.
 */
#include "player/Words.h"

namespace museum {

std::optional<std::vector<std::string>> SplitWords(std::string_view line, std::string* error) {
  std::vector<std::string> words;
  std::string cur;
  bool inWord = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (inWord) words.push_back(std::move(cur));
      // A moved-from string has unspecified contents, so it is cleared before the next word.
      cur.clear();
      inWord = false;
      continue;
    }
    if (c == '#' && !inWord) break;
    inWord = true;
    if (c == '\\') {
      if (i + 1 < line.size()) cur += line[++i];
      continue;
    }
    if (c == '\'' || c == '"') {
      char q = c;
      std::size_t j = i + 1;
      for (; j < line.size() && line[j] != q; ++j) {
        if (q == '"' && line[j] == '\\' && j + 1 < line.size() &&
            (line[j + 1] == '"' || line[j + 1] == '\\')) {
          cur += line[++j];
          continue;
        }
        cur += line[j];
      }
      if (j >= line.size()) {
        if (error) *error = std::string("unterminated ") + (q == '"' ? "double" : "single") + " quote";
        return std::nullopt;
      }
      // Only the quoted part ends here, not the word: a'b c'd gives the single word "ab cd".
      i = j;
      continue;
    }
    cur += c;
  }
  if (inWord) words.push_back(std::move(cur));
  return words;
}

}  // namespace museum
