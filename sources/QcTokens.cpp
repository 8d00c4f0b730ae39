/*
 * Splits script text into tokens on demand. Each Next call first skips blanks and comments,
 * counting newlines into line_. It then reads one brace, quoted word or bare word starting at at_.
 * Only a view of the text is kept, so the text must outlive the tokenizer. Complaints go through
 * the callback: each unclosed comment or quote separately, and a NUL byte once per tokenizer.
 */
#include "sources/QcTokens.h"

namespace {

// A NUL byte is a blank too: it must neither end the script unseen nor join two words.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '\0';
}

}  // namespace

void QcTokenizer::NulMet(int line) {
  // nulMet_ limits the complaint to the first NUL, whether it stands among blanks or inside a
  // quoted word.
  if (nulMet_) return;
  nulMet_ = true;
  complain_(line, "A NUL byte (code 0) is read as a blank here, as is any later one in the file.",
            false);
}

void QcTokenizer::SkipBlanksAndComments() {
  while (at_ < text_.size()) {
    const char c = text_[at_];
    if (IsBlank(c)) {
      if (c == '\n') ++line_;
      if (c == '\0') NulMet(line_);
      ++at_;
    } else if (text_.substr(at_, 2) == "//") {
      // The newline is left unconsumed so the blank branch counts it as a line.
      const size_t end = text_.find('\n', at_);
      at_ = end == std::string_view::npos ? text_.size() : end;
    } else if (text_.substr(at_, 2) == "/*") {
      const int opened = line_;
      const size_t end = text_.find("*/", at_ + 2);
      const size_t stop = end == std::string_view::npos ? text_.size() : end + 2;
      // Newlines inside the comment are counted so later tokens keep true line numbers; an
      // unclosed one runs to the end of the text.
      for (size_t k = at_; k < stop; ++k)
        if (text_[k] == '\n') ++line_;
      at_ = stop;
      if (end == std::string_view::npos)
        complain_(opened, "The comment \"/*\" is never closed: the rest of the file is skipped.",
                  false);
    } else {
      return;
    }
  }
}

bool QcTokenizer::Next(QcToken& token) {
  SkipBlanksAndComments();
  if (at_ >= text_.size()) return false;
  // Taken after skipping, so it is the line where the token starts.
  token.Line = line_;
  const char c = text_[at_];
  if (c == '{' || c == '}') {
    token.Kind = c == '{' ? QcTokenKind::Open : QcTokenKind::Close;
    token.Text.assign(1, c);
    ++at_;
    return true;
  }
  if (c == '"') {
    // A quote ends at its line's end at the latest, so one stray quote cannot swallow the file.
    token.Kind = QcTokenKind::Quoted;
    const size_t start = at_ + 1;
    size_t end = start;
    while (end < text_.size() && text_[end] != '"' && text_[end] != '\n') ++end;
    token.Text.assign(text_.substr(start, end - start));
    // A quote cut at the end of a CRLF line would otherwise keep the '\r'.
    if (!token.Text.empty() && token.Text.back() == '\r') token.Text.pop_back();
    for (char& k : token.Text)
      if (k == '\0') {
        NulMet(line_);
        k = ' ';
      }
    if (end < text_.size() && text_[end] == '"') {
      at_ = end + 1;
    } else {
      // Left on the newline (or at the end) so the next skip counts that line.
      at_ = end;
      complain_(line_, "A quote is not closed on its line.", true);
    }
    return true;
  }
  token.Kind = QcTokenKind::Word;
  const size_t start = at_;
  while (at_ < text_.size()) {
    const char k = text_[at_];
    if (IsBlank(k) || k == '"' || k == '{' || k == '}') break;
    // A word stops at a comment start: "a//b" is the word "a" and then a comment, while "a/b"
    // stays one word.
    if (k == '/' && at_ + 1 < text_.size() && (text_[at_ + 1] == '/' || text_[at_ + 1] == '*'))
      break;
    ++at_;
  }
  token.Text.assign(text_.substr(start, at_ - start));
  return true;
}
