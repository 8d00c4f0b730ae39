/*
 * Turns the tokens of one $sequence into a QcSequence. ReadSequenceTokens hands them to a
 * short-lived SequenceTokens walker. The walker takes the first non-brace token as the name, then
 * files until the first option word, then options. Each option handler checks that its values are
 * present and of the right kind before consuming them, and returns the index after what it took.
 * Anything it cannot read goes to Other as written. ParseQcNumber underlies every number, and a
 * frame range is checked through the complaint callback as soon as it is read.
 */
#include "sources/QcSequenceOptions.h"

#include <charconv>
#include <cmath>
#include <set>

#include "sources/FileNames.h"

namespace {

bool IsBrace(const QcToken& token) {
  return token.Kind == QcTokenKind::Open || token.Kind == QcTokenKind::Close;
}

// Expects text already lowered; Option stores the flag upper-cased from the original text.
bool IsMotionFlag(const std::string& lower) {
  static const std::set<std::string> flags = {"x",  "y",  "z",  "xr",  "yr",  "zr",
                                              "lx", "ly", "lz", "lxr", "lyr", "lzr",
                                              "ax", "ay", "az", "axr", "ayr", "azr"};
  return flags.count(lower) > 0;
}

// A bare word that ends the list of files: an option, an activity, a motion flag or a number.
bool IsOptionWord(const std::string& text) {
  static const std::set<std::string> words = {"fps",        "loop",        "frame",  "blend",
                                              "node",       "rotate",      "origin", "event",
                                              "transition", "rtransition", "pivot",  "scale"};
  // Any bare number also ends the file list. So in "walk 30", walk is a file, and 30 then falls to
  // Other because no option takes a bare number.
  const std::string lower = LowerAscii(text);
  return words.count(lower) > 0 || IsMotionFlag(lower) || lower.starts_with("act_") ||
         ParseQcNumber(text).has_value();
}

std::optional<int> ParseInteger(const std::string& text) {
  const std::optional<double> value = ParseQcNumber(text);
  // Frame numbers are whole; a written fraction is cut as the compiler's integer reading does.
  if (!value || *value < -2147483648.0 || *value > 2147483647.0) return std::nullopt;
  return static_cast<int>(*value);
}

using Complaint = std::function<void(int line, std::string message)>;

// Holds references to the tokens, the sequence and the callback, so it must not outlive them;
// ReadSequenceTokens keeps it to a single expression.
class SequenceTokens {
 public:
  SequenceTokens(const std::vector<QcToken>& tokens, QcSequence& sequence,
                 const Complaint& complain)
      : t_(tokens), s_(sequence), complain_(complain) {}

  bool Read() {
    // Leading braces are skipped so a block opened before the name still finds it; tokens that are
    // all braces mean no name, and false.
    size_t i = 0;
    while (i < t_.size() && IsBrace(t_[i])) ++i;
    if (i == t_.size()) return false;
    s_.Name = t_[i++].Text;
    // Stays true until the first option, event or option word; after that even a quoted token goes
    // through Option and, matching nothing, lands in Other.
    bool files = true;
    while (i < t_.size()) {
      const QcToken& token = t_[i];
      // Checked before the plain brace skip: otherwise the "{" would be dropped, and "event N F"
      // would reach Option, which takes only a quoted text argument.
      if (token.Kind == QcTokenKind::Open && IsWord(i + 1, "event")) {
        i = BracedEvent(i + 2);
        files = false;
      } else if (IsBrace(token)) {
        ++i;
      } else if (files && (token.Kind == QcTokenKind::Quoted || !IsOptionWord(token.Text))) {
        s_.Sources.push_back(token.Text);
        ++i;
      } else {
        files = false;
        i = Option(i);
      }
    }
    return true;
  }

 private:
  bool IsWord(size_t k, const char* lower) const {
    return k < t_.size() && !IsBrace(t_[k]) && LowerAscii(t_[k].Text) == lower;
  }
  std::optional<double> Number(size_t k) const {
    if (k >= t_.size() || IsBrace(t_[k])) return std::nullopt;
    return ParseQcNumber(t_[k].Text);
  }
  std::optional<int> Integer(size_t k) const {
    if (k >= t_.size() || IsBrace(t_[k])) return std::nullopt;
    return ParseInteger(t_[k].Text);
  }

  // "{ event N FRAME [OPTIONS...] }" from the token after "event"; returns the index after "}".
  size_t BracedEvent(size_t i) {
    // Collects words up to the next brace of either kind; a missing "}" ends the event at the next
    // "{" or at the end of the tokens.
    std::vector<std::string> words;
    for (; i < t_.size() && !IsBrace(t_[i]); ++i) words.push_back(t_[i].Text);
    if (i < t_.size() && t_[i].Kind == QcTokenKind::Close) ++i;
    // Fewer than two words, or a number or frame that is not an integer, keeps the event as
    // written in Other, prefixed by "event".
    const std::optional<int> number = words.size() >= 2 ? ParseInteger(words[0]) : std::nullopt;
    const std::optional<int> frame = words.size() >= 2 ? ParseInteger(words[1]) : std::nullopt;
    if (!number || !frame) {
      s_.Other.push_back("event");
      s_.Other.insert(s_.Other.end(), words.begin(), words.end());
      return i;
    }
    QcEvent event{*number, *frame, {}};
    // Option words are joined with single spaces: "{ event 5004 3 a b }" gives number 5004, frame
    // 3 and options "a b".
    for (size_t k = 2; k < words.size(); ++k) event.Options += (k > 2 ? " " : "") + words[k];
    s_.Events.push_back(std::move(event));
    return i;
  }

  // One option at t_[i]; returns the index after it and its values.
  size_t Option(size_t i) {
    // A word whose values are missing or of the wrong kind falls past its own branch. It goes to
    // Other alone, and its would-be values are read as the next options. For example, "fps x" puts
    // "fps" in Other and then reads "x" as a motion flag.
    const std::string word = LowerAscii(t_[i].Text);
    if (word == "fps" && Number(i + 1)) {
      s_.Fps = Number(i + 1);
      return i + 2;
    }
    if (word == "loop") {
      s_.Loop = true;
      return i + 1;
    }
    if (word == "frame" && Integer(i + 1) && Integer(i + 2)) {
      s_.FirstFrame = Integer(i + 1);
      s_.LastFrame = Integer(i + 2);
      FrameRangeProblem(t_[i].Line);
      return i + 3;
    }
    if (word == "blend" && i + 1 < t_.size() && !IsBrace(t_[i + 1]) && Number(i + 2) &&
        Number(i + 3)) {
      s_.Blends.push_back({t_[i + 1].Text, *Number(i + 2), *Number(i + 3)});
      return i + 4;
    }
    if (word == "node" && i + 1 < t_.size() && !IsBrace(t_[i + 1])) {
      s_.Node = t_[i + 1].Text;
      return i + 2;
    }
    if (word == "rotate" && Number(i + 1)) {
      s_.Rotate = Number(i + 1);
      return i + 2;
    }
    if (word == "origin" && Number(i + 1) && Number(i + 2) && Number(i + 3)) {
      s_.Origin = std::vector<double>{*Number(i + 1), *Number(i + 2), *Number(i + 3)};
      return i + 4;
    }
    // Without braces, a text argument is taken only when quoted; a bare word after the frame is
    // read as the next option.
    if (word == "event" && Integer(i + 1) && Integer(i + 2)) {
      QcEvent event{*Integer(i + 1), *Integer(i + 2), {}};
      i += 3;
      if (i < t_.size() && t_[i].Kind == QcTokenKind::Quoted) event.Options = t_[i++].Text;
      s_.Events.push_back(std::move(event));
      return i;
    }
    if (IsMotionFlag(word)) {
      std::string flag = t_[i].Text;
      // ASCII-only upper-casing of the text as written, so "lx" and "Lx" both store "LX".
      for (char& c : flag) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      s_.Motion.push_back(flag);
      return i + 1;
    }
    // The activity keeps its letter case as written; a number right after it is its weight, as in
    // "ACT_IDLE 1".
    if (word.starts_with("act_")) {
      s_.Activity = t_[i].Text;
      if (!Number(i + 1)) return i + 1;
      s_.ActivityWeight = Number(i + 1);
      return i + 2;
    }
    s_.Other.push_back(t_[i].Text);
    return i + 1;
  }

  // A range that can hold no frame of any file; PlayedRange then plays the whole file.
  void FrameRangeProblem(int line) const {
    // Called only right after both frames are set. "frame 10 5" ends before it starts, and "frame
    // -5 -1" lies below 0. "frame -5 3" raises nothing, since part of the range can hold frames.
    const int first = *s_.FirstFrame, last = *s_.LastFrame;
    const std::string range =
        "\"frame " + std::to_string(first) + " " + std::to_string(last) + "\"";
    if (last < first) {
      complain_(line, range + " ends before it starts: the whole file is played.");
    } else if (last < 0) {
      complain_(line, range + " lies below frame 0: the whole file is played.");
    }
  }

  const std::vector<QcToken>& t_;
  QcSequence& s_;
  const Complaint& complain_;
};

}  // namespace

// std::from_chars refuses a leading '+', so one is stripped here, and "+-1" is refused to avoid a
// doubled sign. The whole text must be consumed, so "30x" is refused. An empty text or a lone "+"
// is refused. "inf" and "nan" parse but are refused by the finiteness check.
std::optional<double> ParseQcNumber(const std::string& text) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') {
    ++first;
    if (first != last && *first == '-') return std::nullopt;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || first == last || !std::isfinite(value))
    return std::nullopt;
  return value;
}

bool ReadSequenceTokens(const std::vector<QcToken>& tokens, QcSequence& sequence,
                        const Complaint& complain) {
  return SequenceTokens(tokens, sequence, complain).Read();
}
