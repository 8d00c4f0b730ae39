/*
 * Edits copies of texts taken by value: commas become points, and trailing members of the set are
 * cut.
 */
#include "support/Myf.h"

#include <algorithm>

std::string CommaToPoint(std::string text) {
  std::replace(text.begin(), text.end(), ',', '.');
  return text;
}

std::string TrimTrailing(std::string text, const TCharSet& trim) {
  size_t keep = text.size();
  while (keep > 0 && trim[static_cast<unsigned char>(text[keep - 1])]) --keep;
  text.resize(keep);
  return text;
}
