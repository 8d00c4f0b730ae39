#include "document/SmdText.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "support/Errors.h"
#include "support/StrMan.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Index of the first LF, CR or NUL at or after from, or size when there is none.
size_t FindLineEnd(const char* text, size_t from, size_t size) {
  size_t i = from;
#ifdef __SSE2__
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i nul = _mm_setzero_si128();
  for (; i + 16 <= size; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, cr)),
                     _mm_cmpeq_epi8(chunk, nul));
    if (const int mask = _mm_movemask_epi8(hits))
      return i + static_cast<size_t>(__builtin_ctz(mask));
  }
#endif
  for (; i < size; ++i)
    if (text[i] == '\n' || text[i] == '\r' || text[i] == '\0') return i;
  return size;
}

}  // namespace

TLineCursor::TLineCursor(std::string_view text) : text_(text) { Locate(); }

void TLineCursor::Locate() {
  if (pos_ >= text_.size()) return;
  end_ = FindLineEnd(text_.data(), pos_, text_.size());
  // A NUL ends the text, and with it this line.
  if (end_ < text_.size() && text_[end_] == '\0') text_ = text_.substr(0, end_);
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

bool HasLineIgnoringCase(std::string_view text, std::string_view word, bool trimBlanks) {
  for (TLineCursor lines(text); lines.Valid(); lines.Advance()) {
    const std::string_view line = trimBlanks ? TrimBlanks(lines.Current()) : lines.Current();
    if (SameTextIgnoringCase(line, word)) return true;
  }
  return false;
}

std::string_view TrimBlanks(std::string_view text) {
  size_t first = 0, last = text.size();
  while (first < last && IsSmdBlank(text[first])) ++first;
  while (last > first && IsSmdBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

namespace {

constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// True when rounding d to a single could differ from rounding the exact decimal value: d lies
// exactly halfway between two singles, or outside the range of normal singles.
bool NeedsExactConversion(double d) {
  const double magnitude = std::fabs(d);
  if (magnitude < FLT_MIN || magnitude > FLT_MAX) return true;
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return (bits & ((uint64_t(1) << 29) - 1)) == (uint64_t(1) << 28);
}

// The single nearest to (-1)^negative * mantissa * 10^scale, when one multiply or divide of exact
// doubles gets it (a mantissa of at most 2^53, a power of ten up to 10^22) and no tie between two
// singles is in the way; false asks for the exact conversion.
bool QuickSingle(uint64_t mantissa, int scale, bool negative, float& value) {
  if (mantissa == 0) {
    value = negative ? -0.0f : 0.0f;
    return true;
  }
  if (mantissa > (uint64_t(1) << 53) || scale < -22 || scale > 22) return false;
  const double exact = scale < 0 ? double(mantissa) / kExactPowersOfTen[-scale]
                                 : double(mantissa) * kExactPowersOfTen[scale];
  if (NeedsExactConversion(exact)) return false;
  value = static_cast<float>(negative ? -exact : exact);
  return true;
}

// Reads [sign] digits [. digits] from p and leaves p after it. True with the correctly rounded
// single in value when that is all the token holds (a blank or the end follows) and the fast
// conversion is exact; false sends the token to the lenient reader.
bool ReadPlainDecimal(const char*& p, const char* end, float& value) {
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  const char* digitsStart = p;
  uint64_t mantissa = 0;
  while (p < end && static_cast<unsigned>(*p - '0') < 10)
    mantissa = mantissa * 10 + unsigned(*p++ - '0');
  int fractionDigits = 0;
  int digits = static_cast<int>(p - digitsStart);
  if (p < end && *p == '.') {
    const char* fractionStart = ++p;
    while (p < end && static_cast<unsigned>(*p - '0') < 10)
      mantissa = mantissa * 10 + unsigned(*p++ - '0');
    fractionDigits = static_cast<int>(p - fractionStart);
    digits += fractionDigits;
  }
  if (digits == 0 || digits > 17 || (p < end && !IsSmdBlank(*p) && *p != ',')) return false;
  return QuickSingle(mantissa, -fractionDigits, negative, value);
}

}  // namespace

void TSmdFields::Split(std::string_view line) {
  // Plain lines (numbers and words between blanks) are split and their numbers read in one pass;
  // quotes and commas take the general way.
  count_ = 0;
  const char* p = line.data();
  const char* const end = p + line.size();
  while (true) {
    while (p < end && IsSmdBlank(*p)) ++p;
    if (p == end || count_ == Capacity) return;
    if (*p == '"' || *p == ',') return SplitGeneral(line);
    const char* start = p;
    float value = 0;
    bool plain = ReadPlainDecimal(p, end, value);
    if (!plain) {
      while (p < end && !IsSmdBlank(*p) && *p != ',') ++p;
    }
    if (p < end && *p == ',') return SplitGeneral(line);
    fields_[count_] = {start, static_cast<size_t>(p - start)};
    hasDoubledQuotes_[count_] = false;
    values_[count_] = value;
    hasValue_[count_] = plain;
    ++count_;
  }
}

void TSmdFields::SplitGeneral(std::string_view line) {
  count_ = 0;
  const char* p = line.data();
  const char* const end = p + line.size();
  const auto add = [&](std::string_view field, bool doubled) {
    if (count_ < Capacity) {
      fields_[count_] = field;
      hasDoubledQuotes_[count_] = doubled;
      hasValue_[count_] = false;
      ++count_;
    }
  };
  while (p < end && IsSmdBlank(*p)) ++p;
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
      while (p < end && !IsSmdBlank(*p) && *p != ',') ++p;
      add({start, static_cast<size_t>(p - start)}, false);
    }
    while (p < end && IsSmdBlank(*p)) ++p;
    if (p < end && *p == ',') {
      if (p + 1 == end) add({}, false);  // a comma closing the line leaves an empty field
      ++p;
      while (p < end && IsSmdBlank(*p)) ++p;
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
  if (hasValue_[index]) return values_[index];
  // Doubled quotes never belong to a number, so the raw text decides just as well.
  return ParseLenientReal(raw);
}

namespace {

float ExactReal(const char* number, const char* end) {
  float value = 0;
  const auto result = std::from_chars(number, end, value);
  if (result.ec != std::errc::result_out_of_range) return value;
  // Beyond single range: too small rounds to zero; too big is a number the document cannot hold,
  // read as 0 like any other unusable number, never as infinity.
  double wide = 0;
  if (std::from_chars(number, end, wide).ec == std::errc()) {
    const float single = static_cast<float>(wide);
    return std::isfinite(single) ? single : std::copysign(0.0f, single);
  }
  return *number == '-' ? -0.0f : 0.0f;
}

}  // namespace

float ParseLenientReal(std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (end > p && end[-1] == ' ') --end;
  const char* number = p;  // what an exact conversion reads: a leading '-' stays, a '+' does not
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    if (!negative) number = p + 1;
    ++p;
  }
  // One pass: validate and gather the digits as an integer with a decimal exponent.
  uint64_t mantissa = 0;
  int digits = 0, fractionDigits = 0, droppedDigits = 0;
  bool point = false;
  const char* comma = nullptr;  // a comma standing as the decimal point, for the exact conversion
  for (; p < end; ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - unsigned('0');
    if (digit < 10) {
      ++digits;
      if (mantissa < 100000000000000000ull) {
        mantissa = mantissa * 10 + digit;
        fractionDigits += point;
      } else {
        droppedDigits += !point;
      }
    } else if ((*p == '.' || *p == ',') && !point) {
      point = true;
      if (*p == ',') comma = p;
    } else {
      break;
    }
  }
  int exponent = 0;
  if (p < end && (*p == 'e' || *p == 'E')) {
    if (++p == end) return 0;
    const bool negativeExponent = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
      if (exponent < 100000) exponent = exponent * 10 + (*p - '0');
    if (negativeExponent) exponent = -exponent;
  }
  if (p != end || digits == 0) return 0;
  float value = 0;
  if (droppedDigits == 0 && QuickSingle(mantissa, exponent - fractionDigits, negative, value))
    return value;
  if (comma == nullptr) return ExactReal(number, end);
  // Rare: a comma decimal the quick way cannot round; the exact reader only knows the point.
  std::string dotted(number, end);
  dotted[static_cast<size_t>(comma - number)] = '.';
  return ExactReal(dotted.data(), dotted.data() + dotted.size());
}
