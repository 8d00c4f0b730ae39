#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

// The words of a .qc script, one at a time: bare words, quoted words (quotes removed) and the
// braces of blocks, with "//" and "/* */" comments skipped.
enum class QcTokenKind { Word, Quoted, Open, Close };

struct QcToken {
  QcTokenKind Kind = QcTokenKind::Word;
  std::string Text;
  int Line = 1;
};

class QcTokenizer {
 public:
  // complain receives the line and message of a comment or quote that is never closed; the
  // tokenizer then takes the rest of the text (comment) or of the line (quote) as closed.
  QcTokenizer(std::string_view text, std::function<void(int, std::string)> complain)
      : text_(text), complain_(std::move(complain)) {}

  // The next token, or false at the end of the text. Each byte is looked at once.
  bool Next(QcToken& token);

 private:
  void SkipBlanksAndComments();

  std::string_view text_;
  std::function<void(int, std::string)> complain_;
  size_t at_ = 0;
  int line_ = 1;
};
