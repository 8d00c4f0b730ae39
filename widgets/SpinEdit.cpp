#include "widgets/SpinEdit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <cmath>

namespace {

bool IsSign(QChar c) { return c == u'+' || c == u'-'; }

// Whether the rule lets c be typed; separator is the locale's decimal separator.
bool TypeableChar(QChar c, TSpinTyping typing, QChar separator) {
  switch (typing) {
    case TSpinTyping::None:
      return false;
    case TSpinTyping::Integer:
      return c.isDigit() || IsSign(c);
    case TSpinTyping::Decimal:
      return c.isDigit() || IsSign(c) || c == separator;
  }
  return false;
}

// Keys a spin edit that takes no typing still answers: stepping, moving the cursor, selecting
// and copying, and finishing the edit.
bool IsNonEditingKey(const QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return true;
    default:
      return event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Copy);
  }
}

}  // namespace

TRzSpinEdit::TRzSpinEdit(QWidget* parent) : QDoubleSpinBox(parent) {
  // Numbers show the user's decimal separator and no group separators.
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
  setLocale(locale);
  separator_ = locale.decimalPoint().isEmpty() ? QChar(u'.') : locale.decimalPoint().front();
  setGroupSeparatorShown(false);
  setKeyboardTracking(true);
  // Each route to a new text has its own signal: stepped and set values the spin box's (the
  // line edit's are blocked then); typed texts that leave the value alone, such as "1.", the
  // line edit's; the text reformatted when the edit is finished neither, hence editingFinished.
  connect(this, &QDoubleSpinBox::textChanged, this, &TRzSpinEdit::NoteShownText);
  connect(lineEdit(), &QLineEdit::textChanged, this, &TRzSpinEdit::NoteShownText);
  connect(this, &QAbstractSpinBox::editingFinished, this, &TRzSpinEdit::NoteShownText);
  shownText_ = lineEdit()->text();
}

void TRzSpinEdit::Setup(double min, double max, double value, double increment, double pageSize,
                        int decimals, TSpinTyping typing) {
  {
    const QScopedValueRollback<bool> quiet(silent_, true);
    typing_ = typing;
    pageSize_ = pageSize;
    setDecimals(decimals);
    setRange(min, max);
    setSingleStep(increment);
    if (!std::isnan(value)) setValue(value);
  }
  // A new decimal count can reformat the text without any signal.
  shownText_ = lineEdit()->text();
}

void TRzSpinEdit::SetValue(double value) {
  if (std::isnan(value)) return;
  setValue(value);
  NoteShownText();
}

void TRzSpinEdit::SetValueSilently(double value) {
  const QScopedValueRollback<bool> quiet(silent_, true);
  SetValue(value);
}

bool TRzSpinEdit::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool undo = key->matches(QKeySequence::Undo);
    const bool redo = key->matches(QKeySequence::Redo) ||
                      key->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Y);
    if ((undo && !lineEdit()->isUndoAvailable()) || (redo && !lineEdit()->isRedoAvailable())) {
      event->ignore();
      return true;
    }
  }
  return QDoubleSpinBox::event(event);
}

void TRzSpinEdit::focusOutEvent(QFocusEvent* event) {
  QDoubleSpinBox::focusOutEvent(event);
  // A text typed with all its decimals is not rewritten on leaving, which would have dropped
  // the undo steps; setting the same text drops them without a change.
  if (lineEdit()->isUndoAvailable() || lineEdit()->isRedoAvailable()) {
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(lineEdit()->text());
  }
}

void TRzSpinEdit::stepBy(int steps) { StepByAmount(steps * singleStep()); }

QValidator::State TRzSpinEdit::validate(QString& text, int& pos) const {
  // Every text the line edit takes passes here, whether typed, pasted or dropped, so the
  // typing rule holds even for input that never was a key press.
  if (!TypingAllows(text)) return QValidator::Invalid;
  return QDoubleSpinBox::validate(text, pos);
}

void TRzSpinEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
    // The base class would step by ten increments; the page size need not be a multiple.
    event->accept();
    StepByAmount(event->key() == Qt::Key_PageUp ? pageSize_ : -pageSize_);
    return;
  }
  if (typing_ == TSpinTyping::None && !IsNonEditingKey(event)) {
    event->ignore();
    return;
  }
  // Shortcuts such as Ctrl+V may carry a letter but type none; whatever they insert still has
  // to pass validate.
  const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
  if (!shortcut) {
    for (const QChar c : event->text()) {
      if (c.isPrint() && !TypeableChar(c, typing_, separator_)) {
        event->ignore();
        return;
      }
    }
  }
  QDoubleSpinBox::keyPressEvent(event);
}

void TRzSpinEdit::wheelEvent(QWheelEvent* event) {
  // Whole notches only, keeping the remainder, so fine-grained wheels step as coarse ones do.
  wheelRemainder_ += event->angleDelta().y();
  const int notches = wheelRemainder_ / QWheelEvent::DefaultDeltasPerStep;
  wheelRemainder_ -= notches * QWheelEvent::DefaultDeltasPerStep;
  if (notches != 0) {
    const bool page = event->modifiers() & Qt::ControlModifier;
    StepByAmount(notches * (page ? pageSize_ : singleStep()));
  }
  event->accept();
}

void TRzSpinEdit::StepByAmount(double delta) {
  // Typed text not yet taken in (keyboard tracking switched off) is the value stepped from.
  interpretText();
  // setValue clamps and rounds to the decimals, so repeated steps do not drift.
  setValue(value() + delta);
  selectAll();
}

std::optional<double> TRzSpinEdit::TextValue() const {
  bool ok = false;
  const double number = locale().toDouble(cleanText(), &ok);
  if (!ok || !std::isfinite(number)) return std::nullopt;
  return number;
}

void TRzSpinEdit::NoteShownText() {
  const QString text = lineEdit()->text();
  if (text == shownText_) return;
  shownText_ = text;
  if (!silent_) emit Change();
}

bool TRzSpinEdit::TypingAllows(const QString& text) const {
  // Texts set from code always come from the value, so they pass under every rule.
  const QString shown = textFromValue(value());
  if (typing_ == TSpinTyping::None) return text == shown;
  for (const QChar c : text) {
    if (!TypeableChar(c, TSpinTyping::Decimal, separator_)) return false;
  }
  if (typing_ == TSpinTyping::Integer) {
    // A separator may only stand before the fraction the value already shows: it was not typed.
    const qsizetype at = text.indexOf(separator_);
    if (at >= 0) {
      const qsizetype shownAt = shown.indexOf(separator_);
      if (shownAt < 0 || text.mid(at) != shown.mid(shownAt)) return false;
    }
  }
  return true;
}
