#include "document/SmdText.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "document/Errors.h"

TLineCursor::TLineCursor(std::string_view text) : text_(text) {
  if (const void* nul = std::memchr(text.data(), 0, text.size()))
    text_ = text.substr(0, static_cast<const char*>(nul) - text.data());
  nextLf_ = text_.find('\n');
  nextCr_ = text_.find('\r');
  Locate();
}

void TLineCursor::Locate() {
  if (pos_ >= text_.size()) return;
  // Cache the next LF and CR so that a file using only one kind of break stays linear.
  if (nextLf_ < pos_) nextLf_ = text_.find('\n', pos_);
  if (nextCr_ < pos_) nextCr_ = text_.find('\r', pos_);
  end_ = std::min(std::min(nextLf_, nextCr_), text_.size());
}

std::string_view TLineCursor::Current() const {
  if (!Valid()) ThrowListIndexError(index_);
  return text_.substr(pos_, end_ - pos_);
}

void TLineCursor::Advance() {
  if (!Valid()) {
    ++index_;
    return;
  }
  if (end_ >= text_.size()) {
    pos_ = text_.size();
  } else if (text_[end_] == '\r' && end_ + 1 < text_.size() && text_[end_ + 1] == '\n') {
    pos_ = end_ + 2;
  } else {
    pos_ = end_ + 1;
  }
  ++index_;
  Locate();
}

bool HasLineIgnoringCase(std::string_view text, std::string_view word) {
  for (TLineCursor lines(text); lines.Valid(); lines.Advance()) {
    const std::string_view line = lines.Current();
    if (line.size() != word.size()) continue;
    bool same = true;
    for (size_t i = 0; i < line.size() && same; ++i) {
      const auto upper = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
      same = upper(line[i]) == upper(word[i]);
    }
    if (same) return true;
  }
  return false;
}

namespace {

inline bool IsBlank(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 1 && u <= 32;
}

}  // namespace

void TSmdFields::Split(std::string_view line) {
  count_ = 0;
  const char* p = line.data();
  const char* const end = p + line.size();
  const auto add = [&](std::string_view field, bool doubled) {
    if (count_ < Capacity) {
      fields_[count_] = field;
      hasDoubledQuotes_[count_] = doubled;
      ++count_;
    }
  };
  while (p < end && IsBlank(*p)) ++p;
  while (p < end && count_ < Capacity) {
    if (*p == '"') {
      const char* start = ++p;
      bool doubled = false;
      while (p < end) {
        if (*p == '"') {
          if (p + 1 < end && p[1] == '"') {
            doubled = true;
            p += 2;
            continue;
          }
          break;
        }
        ++p;
      }
      add({start, static_cast<size_t>(p - start)}, doubled);
      if (p < end) ++p;  // the closing quote
    } else {
      const char* start = p;
      while (p < end && !IsBlank(*p) && *p != ',') ++p;
      add({start, static_cast<size_t>(p - start)}, false);
    }
    while (p < end && IsBlank(*p)) ++p;
    if (p < end && *p == ',') {
      if (p + 1 == end) add({}, false);  // a comma closing the line leaves an empty field
      ++p;
      while (p < end && IsBlank(*p)) ++p;
    }
  }
}

std::string_view TSmdFields::View(int index) const {
  if (index < 0 || index >= count_) ThrowListIndexError(index);
  return fields_[index];
}

std::string TSmdFields::Text(int index) const {
  const std::string_view raw = View(index);
  if (!hasDoubledQuotes_[index]) return std::string(raw);
  std::string text;
  text.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    text += raw[i];
    if (raw[i] == '"' && i + 1 < raw.size() && raw[i + 1] == '"') ++i;
  }
  return text;
}

bool ParseInteger(std::string_view text, int& value) {
  const char* first = text.data();
  const char* const last = first + text.size();
  if (first < last && *first == '+') {
    ++first;
    if (first < last && (*first == '+' || *first == '-')) return false;
  }
  const auto [ptr, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && ptr == last;
}

int TSmdFields::Integer(int index) const {
  const std::string_view raw = View(index);
  int value = 0;
  if (!hasDoubledQuotes_[index] && ParseInteger(raw, value)) return value;
  throw EDocumentError("'" + Text(index) + "' is not a valid integer value");
}

float TSmdFields::Real(int index) const {
  const std::string_view raw = View(index);
  // Doubled quotes never belong to a number, so the raw text decides just as well.
  return ParseLenientReal(raw);
}

float ParseLenientReal(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  const char* p = text.data();
  const char* const end = p + text.size();
  const char* number = p;  // what from_chars reads: a leading '-' stays, a '+' does not
  if (p < end && (*p == '+' || *p == '-')) {
    if (*p == '+') number = p + 1;
    ++p;
  }
  int digits = 0;
  bool point = false;
  for (; p < end; ++p) {
    if (*p >= '0' && *p <= '9') {
      ++digits;
    } else if (*p == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p == end) return 0;
    if (*p == '+' || *p == '-') ++p;
    while (p < end && *p >= '0' && *p <= '9') ++p;
  }
  if (p != end || digits == 0) return 0;
  float value = 0;
  const auto result = std::from_chars(number, end, value);
  if (result.ec == std::errc::result_out_of_range) {
    // Beyond single range: what storing the exact value as a single gives (infinity or zero).
    double wide = 0;
    if (std::from_chars(number, end, wide).ec == std::errc()) return static_cast<float>(wide);
    const bool tiny = std::string_view(number, end - number).find("e-") != std::string_view::npos ||
                      std::string_view(number, end - number).find("E-") != std::string_view::npos;
    const float magnitude = tiny ? 0.0f : INFINITY;
    return *number == '-' ? -magnitude : magnitude;
  }
  return value;
}
