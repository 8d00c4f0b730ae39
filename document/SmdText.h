#pragma once

#include <array>
#include <string>
#include <string_view>

// Walks the lines of a text one by one. Lines end at CR LF, a lone CR or a lone LF; a line break
// at the very end does not start another line. Nothing is copied.
class TLineCursor {
 public:
  // The text ends at its first NUL byte, if any.
  explicit TLineCursor(std::string_view text);
  // 0-based index of the current line.
  int Index() const { return index_; }
  // False once the cursor has passed the last line.
  bool Valid() const { return pos_ < text_.size(); }
  // The current line. Throws the list index error with Index() when past the last line.
  std::string_view Current() const;
  void Advance();
  // Byte offset of the current line in the text, and the text's length: a reader can estimate
  // how much is left to read.
  size_t Offset() const { return pos_; }
  size_t TextSize() const { return text_.size(); }

 private:
  void Locate();

  std::string_view text_;
  size_t pos_ = 0;
  size_t end_ = 0;
  int index_ = 0;
};

// True when any line of text equals word ignoring ASCII letter case; with trimBlanks, a line
// counts once the blanks around it are set aside.
bool HasLineIgnoringCase(std::string_view text, std::string_view word, bool trimBlanks = false);

// Blanks separate the fields of a line: the space and every control character but NUL.
inline bool IsSmdBlank(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 1 && u <= 32;
}
// text without the blanks at its start and at its end.
std::string_view TrimBlanks(std::string_view text);

// The fields of one line: blanks and control characters separate fields; a field starting with
// a double quote runs to the next lone double quote ("" stands for one quote); a comma, with
// blanks around it, also separates fields. Keeps the first Capacity fields.
class TSmdFields {
 public:
  static constexpr int Capacity = 12;

  void Split(std::string_view line);
  // Number of fields, counted up to Capacity.
  int Count() const { return count_; }
  // The field's text. Throws the list index error when index >= Count().
  std::string Text(int index) const;
  // The field as a decimal integer with optional sign. Throws "'%s' is not a valid integer
  // value" otherwise, and the list index error when index >= Count().
  int Integer(int index) const;
  // The field as a real read leniently: anything that is not a number reads as 0.
  float Real(int index) const;
  // The raw field (quoted fields without their quotes, "" not yet reduced).
  std::string_view View(int index) const;

 private:
  void SplitGeneral(std::string_view line);

  std::array<std::string_view, Capacity> fields_;
  std::array<bool, Capacity> hasDoubledQuotes_{};
  // Numbers already read while splitting, for the plain decimals exporters write.
  std::array<float, Capacity> values_{};
  std::array<bool, Capacity> hasValue_{};
  int count_ = 0;
};

// Parses text leniently as a real: optional sign, digits with at most one decimal point ("." or
// ","), an optional exponent (e or E, optional sign, digits), trailing spaces ignored; anything
// else gives 0.
float ParseLenientReal(std::string_view text);
// Parses a whole text as a decimal 32-bit integer with optional sign.
bool ParseInteger(std::string_view text, int& value);
