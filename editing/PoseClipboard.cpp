/*
 * Writes and reads the clipboard lines of a position or rotation column, turning three numbers
 * into text with the user's decimal separator and back, and gives the edit scopes a paste of such
 * a line may change. ParseClipboardLine splits a line with ClipboardWords and reads each word with
 * ParseLocaleNumber.
 */
#include "editing/PoseClipboard.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "editing/TransformEdit.h"

std::string ClipboardLine(const std::string& prefix, double x, double y, double z,
                          char decimalSeparator) {
  char numbers[3 * 64];
  std::snprintf(numbers, sizeof numbers, "%.6f %.6f %.6f", x, y, z);
  std::string line = prefix + numbers;
  // Only the numbers get the separator; the prefix stays as given. ("Position: ", 1, 2.5, 0, ',')
  // gives "Position: 1,000000 2,500000 0,000000".
  std::replace(line.begin() + static_cast<std::ptrdiff_t>(prefix.size()), line.end(), '.',
               decimalSeparator);
  return line;
}

namespace {

// The text before the first space (all of it when it has none) and after it (empty when none).
std::string BeforeSpace(const std::string& s) { return s.substr(0, s.find(' ')); }
std::string AfterSpace(const std::string& s) {
  const size_t space = s.find(' ');
  return space == std::string::npos ? std::string() : s.substr(space + 1);
}

}  // namespace

std::optional<std::array<std::string, 3>> ClipboardWords(const std::string& text,
                                                         const std::string& prefix) {
  if (text.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  // The first word lies between the line's first and second space; the rest of the line after
  // the second space holds the other two.
  const size_t first = text.find(' ');
  // The text's first space is taken as the end of the prefix, so the prefix must have its only
  // space at its end. "Rotation: 1,0 2,0 3,0" gives first 9, second 13 and the words "1,0", "2,0"
  // and "3,0".
  const size_t second = first == std::string::npos ? first : text.find(' ', first + 1);
  const std::string t1 =
      second == std::string::npos ? std::string() : text.substr(first + 1, second - first - 1);
  const std::string r1 = AfterSpace(AfterSpace(text));
  return std::array<std::string, 3>{t1, BeforeSpace(r1), BeforeSpace(AfterSpace(r1))};
}

std::optional<std::array<double, 3>> ParseClipboardLine(const std::string& text,
                                                        const std::string& prefix,
                                                        char decimalSeparator) {
  const auto words = ClipboardWords(text, prefix);
  if (!words) return std::nullopt;
  std::array<double, 3> values{};
  // If any one of the three words fails to parse, the whole line is rejected, so no partial triple
  // is ever returned.
  for (size_t i = 0; i < 3; ++i) {
    const std::optional<double> value = ParseLocaleNumber((*words)[i], decimalSeparator);
    if (!value) return std::nullopt;
    values[i] = *value;
  }
  return values;
}

EditScope PasteRotationScope(std::vector<int> selectedFrames, int joint) {
  return EditScope::EntryOf(std::move(selectedFrames), joint);
}

EditScope PastePositionScope(std::vector<int> selectedFrames) {
  return EditScope::EntryOf(std::move(selectedFrames), 0);
}
