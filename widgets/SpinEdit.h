#pragma once

#include <QDoubleSpinBox>
#include <optional>

// What the keyboard may type into a spin edit: nothing at all, digits and signs, or those and
// the decimal separator.
enum class TSpinTyping { None, Integer, Decimal };

// A numeric spin edit: a value shown with a fixed count of decimals and the user's decimal
// separator, clamped to [Min, Max] when set; the arrows, the Up/Down keys and the wheel step by
// the increment, Page Up/Down and Ctrl+wheel by the page size. Change() is emitted on every change of the shown text, whether
// typed, stepped or set from code, except through SetValueSilently.
class TRzSpinEdit : public QDoubleSpinBox {
  Q_OBJECT
 public:
  explicit TRzSpinEdit(QWidget* parent = nullptr);

  // Sets every fixed setting at once and shows value without emitting Change().
  void Setup(double min, double max, double value, double increment, double pageSize, int decimals,
             TSpinTyping typing);

  double Value() const { return value(); }
  // The number the shown text reads as with the user's decimal separator; none while the text is
  // empty or not a number (a lone sign being typed, for instance).
  std::optional<double> TextValue() const;
  // The user's decimal separator, which the editor shows and accepts.
  QChar DecimalSeparator() const { return separator_; }
  // Clamps to [Min, Max]; emits Change() when the shown text changes. A NaN is ignored.
  void SetValue(double value);
  // As SetValue, with the change notification suspended.
  void SetValueSilently(double value);

  double Min() const { return minimum(); }
  double Max() const { return maximum(); }
  double Increment() const { return singleStep(); }
  void SetIncrement(double increment) { setSingleStep(increment); }
  double PageSize() const { return pageSize_; }
  void SetPageSize(double pageSize) { pageSize_ = pageSize; }
  int Decimals() const { return decimals(); }
  TSpinTyping Typing() const { return typing_; }

  int Tag = 0;

  // Steps by steps increments, after taking in any typed text; the result is clamped and
  // rounded to the shown decimals.
  void stepBy(int steps) override;

 signals:
  void Change();

 protected:
  // Undo and redo keys edit the typed text only while there is typing to take back; otherwise
  // they stay the window's.
  bool event(QEvent* event) override;
  // Leaving the field ends its typing: the text's own undo goes, so Ctrl+Z is the window's again.
  void focusOutEvent(QFocusEvent* event) override;
  QValidator::State validate(QString& text, int& pos) const override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // Moves the value by delta the way the arrows do.
  void StepByAmount(double delta);
  // Emits Change() when the line edit's text differs from the one last seen.
  void NoteShownText();
  // Whether text could have come from typing under the current rule.
  bool TypingAllows(const QString& text) const;

  QChar separator_ = u'.';
  double pageSize_ = 10;
  TSpinTyping typing_ = TSpinTyping::Decimal;
  QString shownText_;
  bool silent_ = false;
  int wheelRemainder_ = 0;
};
