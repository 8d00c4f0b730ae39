#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

// The words of a .qc script, one at a time: bare words, quoted words (quotes removed) and the
// braces of blocks, with "//" and "/* */" comments skipped. A NUL byte reads as a blank, in a
// quoted word too.
enum class QcTokenKind { Word, Quoted, Open, Close };

struct QcToken {
  QcTokenKind Kind = QcTokenKind::Word;
  std::string Text;
  int Line = 1;
};

class QcTokenizer {
 public:
  // complain receives the line and message of a comment or quote that is never closed (the
  // tokenizer then takes the rest of the text, or of the line, as closed), and of the first NUL
  // byte outside comments; stops tells whether the model compiler would stop on it.
  using Complaint = std::function<void(int line, std::string message, bool stops)>;
  QcTokenizer(std::string_view text, Complaint complain)
      : text_(text), complain_(std::move(complain)) {}

  // The next token, or false at the end of the text. Each byte is looked at once.
  bool Next(QcToken& token);

 private:
  void SkipBlanksAndComments();
  void NulMet(int line);

  std::string_view text_;
  Complaint complain_;
  size_t at_ = 0;
  int line_ = 1;
  bool nulMet_ = false;
};
