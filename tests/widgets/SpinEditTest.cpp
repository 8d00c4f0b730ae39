/*
 * Tests TRzSpinEdit with each setting the main window gives its spin edits. Setup stores the
 * range, increment, page, decimals and typing rule and shows the value as fixed text without
 * emitting Change. The checks pin down several behaviours. Change fires once for each change of
 * the shown text. Keys, wheel notches and the arrow buttons step by the increment or the page, and
 * every step is rounded to the decimals and clamped to the range. TSpinTyping decides which typed
 * or pasted characters get in, while Enter or leaving the field takes the text in and reformats
 * it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/widgets/QtPrinters.h"
#include "widgets/SpinEdit.h"

namespace {

// The settings of every spin edit of the main window.
struct SpinSetup {
  const char* name;
  double min;
  double max;
  double value;
  double increment;
  double page;
  int decimals;
  // Integer allows signs and digits, Decimal also allows '.', and None allows no editing at all,
  // only stepping.
  TSpinTyping typing;
  // This is the expected text right after Setup, with no Change signal emitted.
  const char* shown;  // the text right after Setup
};

// Rotation allows only integer typing yet shows six decimals, so its fraction can come only from
// steps or code.
const SpinSetup kRotation{"Rotation", -1e6, 1e6, 0, 0.01, 0.1, 6, TSpinTyping::Integer, "0.000000"};
const SpinSetup kPosition{"Position", -1e6, 1e6, 0, 0.02, 0.5, 4, TSpinTyping::Decimal, "0.0000"};
const SpinSetup kSphereParts{"SphereParts", 4, 32, 16, 1, 10, 0, TSpinTyping::None, "16"};
const SpinSetup kSphereWidth{"SphereWidth", 0.1, 100, 2, 0.1, 10, 1, TSpinTyping::None, "2.0"};
const SpinSetup kBoneWidth{"BoneWidth", 0.1, 50.5, 0.2, 0.2, 10, 1, TSpinTyping::Decimal, "0.2"};
// The page of 10 is larger than the whole range, so one page step lands on a bound.
const SpinSetup kRotationStep{"RotationStep",    0.005,  0.7, 0.01, 0.005, 10, 3,
                              TSpinTyping::None, "0.010"};
const SpinSetup kGround{"Ground", -1000, 1000, -18, 0.1, 1, 2, TSpinTyping::Decimal, "-18.00"};
const SpinSetup kInterval{"AnimationInterval", 10, 2000, 100, 1, 10, 0, TSpinTyping::None, "100"};

void PrintTo(const SpinSetup& setup, std::ostream* out) { *out << setup.name; }

// Every parameterized SpinEditSetups test runs once for each of these.
const SpinSetup kWindowSetups[] = {kRotation,  kPosition,     kSphereParts, kSphereWidth,
                                   kBoneWidth, kRotationStep, kGround,      kInterval};

// A spin edit whose arrow buttons a test can find.
class ProbeSpinEdit : public TRzSpinEdit {
 public:
  // The size gives the style room to lay out both arrow buttons, so their rectangles are not
  // empty.
  ProbeSpinEdit() { resize(160, 28); }

  // The button's position comes from the current style's own layout, so a click at its centre hits
  // the arrow under any style.
  QPoint ArrowCenter(QStyle::SubControl arrow) const {
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_SpinBox, &option, arrow, this).center();
  }
};

void Apply(TRzSpinEdit& spin, const SpinSetup& setup) {
  spin.Setup(setup.min, setup.max, setup.value, setup.increment, setup.page, setup.decimals,
             setup.typing);
}

QString Fixed(double value, int decimals) {
  // The zero test turns a negative zero into plain zero, so the expected text never shows "-0.00".
  return QString::number(value == 0 ? 0.0 : value, 'f', decimals);
}

// Where a step of delta from `from` must land: rounded to the decimals, then clamped.
double Stepped(const SpinSetup& setup, double from, double delta) {
  const double scale = std::pow(10.0, setup.decimals);
  // Example for SphereParts with 0 decimals and range 4..32: from 16 a page of -10 gives 6, and
  // another gives -4, which is clamped to 4.
  return std::clamp(std::round((from + delta) * scale) / scale, setup.min, setup.max);
}

void Wheel(QWidget& widget, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
  // A delta of 120 is one wheel notch on the vertical axis. The pixel delta is left empty, so only
  // the angle counts.
  QWheelEvent event(at, widget.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(&widget, &event);
}

class SpinEditSetups : public ::testing::TestWithParam<SpinSetup> {
 protected:
  void SetUp() override {
    // Connecting before Apply means any Change emitted by Setup would be counted, and the first
    // test expects none.
    QObject::connect(&spin_, &TRzSpinEdit::Change, [this] { ++changes_; });
    Apply(spin_, GetParam());
  }

  QString Shown(double value) const { return Fixed(value, GetParam().decimals); }

  int changes_ = 0;
  ProbeSpinEdit spin_;
};

TEST_P(SpinEditSetups, SetupStoresTheSettingsAndShowsTheValueWithoutChange) {
  const SpinSetup& setup = GetParam();
  EXPECT_EQ(spin_.text(), setup.shown);
  EXPECT_DOUBLE_EQ(spin_.Value(), setup.value);
  EXPECT_DOUBLE_EQ(spin_.Min(), setup.min);
  EXPECT_DOUBLE_EQ(spin_.Max(), setup.max);
  EXPECT_DOUBLE_EQ(spin_.Increment(), setup.increment);
  EXPECT_DOUBLE_EQ(spin_.PageSize(), setup.page);
  EXPECT_EQ(spin_.Decimals(), setup.decimals);
  EXPECT_EQ(spin_.Typing(), setup.typing);
  EXPECT_EQ(changes_, 0);
}

TEST_P(SpinEditSetups, ValuesSetFromCodeAreClampedAndRounded) {
  const SpinSetup& setup = GetParam();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    double set;
    double expected;
  } cases[] = {
      {setup.max + 1e9, setup.max},
      {setup.min - 1e9, setup.min},
      {kInf, setup.max},
      {-kInf, setup.min},
      {std::numeric_limits<double>::quiet_NaN(), setup.min},  // ignored: stays where it was
      {setup.min + 0.4 * std::pow(10.0, -setup.decimals), setup.min},
  };
  for (const auto& c : cases) {
    spin_.SetValue(c.set);
    EXPECT_DOUBLE_EQ(spin_.Value(), c.expected) << "set " << c.set;
    EXPECT_EQ(spin_.text(), Shown(c.expected)) << "set " << c.set;
  }
}

TEST_P(SpinEditSetups, KeysWheelAndArrowsStepByIncrementOrPage) {
  const SpinSetup& setup = GetParam();
  ProbeSpinEdit& spin = spin_;
  // These factories return closures, so the whole table is built first and each action runs only
  // inside the loop.
  const auto key = [&spin](Qt::Key k) { return [&spin, k] { QTest::keyClick(&spin, k); }; };
  const auto wheel = [&spin](int delta, Qt::KeyboardModifiers modifiers) {
    return [&spin, delta, modifiers] { Wheel(spin, delta, modifiers); };
  };
  const auto arrow = [&spin](QStyle::SubControl which) {
    return
        [&spin, which] { QTest::mouseClick(&spin, Qt::LeftButton, {}, spin.ArrowCenter(which)); };
  };
  const double inc = setup.increment;
  const double page = setup.page;
  // Two pages down and up again reach the bounds of the small ranges on the way.
  const struct {
    const char* name;
    std::function<void()> act;
    double delta;
  } steps[] = {
      {"Page Down", key(Qt::Key_PageDown), -page},
      {"Page Down", key(Qt::Key_PageDown), -page},
      {"Up", key(Qt::Key_Up), inc},
      {"Page Up", key(Qt::Key_PageUp), page},
      {"Down", key(Qt::Key_Down), -inc},
      {"wheel up", wheel(120, Qt::NoModifier), inc},
      {"Ctrl+wheel up", wheel(120, Qt::ControlModifier), page},
      {"Ctrl+wheel up", wheel(120, Qt::ControlModifier), page},
      {"wheel down", wheel(-120, Qt::NoModifier), -inc},
      {"two notches down", wheel(-240, Qt::NoModifier), -2 * inc},
      {"Ctrl+wheel down", wheel(-120, Qt::ControlModifier), -page},
      {"up arrow", arrow(QStyle::SC_SpinBoxUp), inc},
      {"down arrow", arrow(QStyle::SC_SpinBoxDown), -inc},
      {"down arrow", arrow(QStyle::SC_SpinBoxDown), -inc},
  };
  double expected = setup.value;
  for (const auto& step : steps) {
    const QString before = spin_.text();
    const int changesBefore = changes_;
    // The expectation is advanced from the previous expectation, not from the widget, so a single
    // wrong step shows up as a failure.
    expected = Stepped(setup, expected, step.delta);
    step.act();
    EXPECT_DOUBLE_EQ(spin_.Value(), expected) << step.name;
    EXPECT_EQ(spin_.text(), Shown(expected)) << step.name;
    // A step that leaves the text unchanged, as at a bound, must emit no Change, and any other
    // step must emit exactly one.
    EXPECT_EQ(changes_ - changesBefore, spin_.text() == before ? 0 : 1) << step.name;
  }
}

TEST_P(SpinEditSetups, SteppingStopsAtTheBoundsWithoutChange) {
  const SpinSetup& setup = GetParam();
  // With the value already at max, the increment, page and Ctrl+wheel steps all leave the text as
  // it is and emit nothing. The same holds at min below.
  spin_.SetValue(setup.max);
  changes_ = 0;
  QTest::keyClick(&spin_, Qt::Key_Up);
  QTest::keyClick(&spin_, Qt::Key_PageUp);
  Wheel(spin_, 120, Qt::ControlModifier);
  EXPECT_EQ(spin_.text(), Shown(setup.max));
  EXPECT_EQ(changes_, 0);
  spin_.SetValue(setup.min);
  changes_ = 0;
  QTest::keyClick(&spin_, Qt::Key_Down);
  QTest::keyClick(&spin_, Qt::Key_PageDown);
  Wheel(spin_, -120);
  EXPECT_EQ(spin_.text(), Shown(setup.min));
  EXPECT_EQ(changes_, 0);
}

TEST_P(SpinEditSetups, ChangeFollowsTheShownTextExceptWhenSilent) {
  const SpinSetup& setup = GetParam();
  const struct {
    const char* what;
    std::function<void()> act;
    double shown;
    int changes;
  } cases[] = {
      {"a new value", [&] { spin_.SetValue(setup.max); }, setup.max, 1},
      {"the same value", [&] { spin_.SetValue(setup.max); }, setup.max, 0},
      {"a value clamped to the same", [&] { spin_.SetValue(setup.max + 1); }, setup.max, 0},
      {"a silent value", [&] { spin_.SetValueSilently(setup.min); }, setup.min, 0},
      {"the silently shown value", [&] { spin_.SetValue(setup.min); }, setup.min, 0},
      {"a new value after silence", [&] { spin_.SetValue(setup.value); }, setup.value, 1},
  };
  // The cases build on one another. Once a silent set has shown min, setting min again changes no
  // text and emits nothing, while the next real value does emit.
  for (const auto& c : cases) {
    changes_ = 0;
    c.act();
    EXPECT_EQ(spin_.text(), Shown(c.shown)) << c.what;
    EXPECT_EQ(changes_, c.changes) << c.what;
  }
}

// Each instance is named after its setup's name.
INSTANTIATE_TEST_SUITE_P(WindowSetups, SpinEditSetups, ::testing::ValuesIn(kWindowSetups),
                         [](const ::testing::TestParamInfo<SpinSetup>& info) {
                           return std::string(info.param.name);
                         });

// Keys typed over the whole selected text.
struct TypingCase {
  const char* name;
  SpinSetup setup;
  const char* typed;
  const char* text;
  int changes;
};

void PrintTo(const TypingCase& c, std::ostream* out) {
  *out << c.setup.name << " \"" << c.typed << '"';
}

class SpinEditTyping : public ::testing::TestWithParam<TypingCase> {};

// selectAll makes the first accepted key replace the whole text. Each accepted character changes
// the text and emits one Change, and a refused character is dropped on its own. For example, "1.5"
// under Integer typing yields "15" with two changes.
TEST_P(SpinEditTyping, TypedCharactersFollowTheRule) {
  const TypingCase& c = GetParam();
  int changes = 0;
  TRzSpinEdit spin;
  QObject::connect(&spin, &TRzSpinEdit::Change, [&changes] { ++changes; });
  Apply(spin, c.setup);
  spin.selectAll();
  QTest::keyClicks(&spin, c.typed);
  EXPECT_EQ(spin.text(), c.text);
  EXPECT_EQ(changes, c.changes);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SpinEditTyping,
    ::testing::Values(TypingCase{"IntegerTakesDigits", kRotation, "12", "12", 2},
                      TypingCase{"IntegerTakesSigns", kRotation, "-3", "-3", 2},
                      TypingCase{"IntegerRefusesTheSeparator", kRotation, "1.5", "15", 2},
                      TypingCase{"IntegerRefusesLetters", kRotation, "x", "0.000000", 0},
                      TypingCase{"DecimalTakesTheSeparator", kPosition, "1.5", "1.5", 3},
                      TypingCase{"DecimalRefusesLetters", kPosition, "2e5", "25", 2},
                      TypingCase{"DecimalRefusesTheComma", kGround, "1,5", "15", 2},
                      TypingCase{"DecimalInASmallRange", kBoneWidth, "12.5", "12.5", 4},
                      TypingCase{"NoneRefusesDigits", kSphereParts, "7", "16", 0},
                      TypingCase{"NoneRefusesEverything", kRotationStep, "-.5a+", "0.010", 0}),
    [](const ::testing::TestParamInfo<TypingCase>& info) { return std::string(info.param.name); });

// Text pasted over the whole selected text obeys the same rule as typing.
struct PasteCase {
  const char* name;
  SpinSetup setup;
  const char* pasted;
  const char* text;
};

void PrintTo(const PasteCase& c, std::ostream* out) {
  *out << c.setup.name << " \"" << c.pasted << '"';
}

class SpinEditPaste : public ::testing::TestWithParam<PasteCase> {};

TEST_P(SpinEditPaste, PastedTextFollowsTheRule) {
  const PasteCase& c = GetParam();
  TRzSpinEdit spin;
  Apply(spin, c.setup);
  // Inserting goes through the same validation as a paste, without the X clipboard that test
  // programs running side by side on one display would share.
  spin.selectAll();
  // Unlike typing, a paste that holds any refused character is refused whole. So "1.5" under
  // Integer typing leaves "0.000000" rather than becoming "15".
  spin.findChild<QLineEdit*>()->insert(c.pasted);
  EXPECT_EQ(spin.text(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SpinEditPaste,
    ::testing::Values(PasteCase{"IntegerTakesDigits", kRotation, "-15", "-15"},
                      PasteCase{"IntegerRefusesAFraction", kRotation, "1.5", "0.000000"},
                      PasteCase{"DecimalTakesAFraction", kPosition, "1.5", "1.5"},
                      PasteCase{"DecimalRefusesLetters", kPosition, "1e3", "0.0000"},
                      PasteCase{"NoneRefusesDigits", kSphereParts, "20", "16"}),
    [](const ::testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.name); });

// Home followed by '5' inserts before "0.010000", giving 50.01. The Backspace at the end would
// delete a fraction digit, so it is refused.
TEST(SpinEdit, IntegerTypingKeepsAFractionTheValueAlreadyShows) {
  TRzSpinEdit spin;
  Apply(spin, kRotation);
  spin.SetValue(0.01);
  QTest::keyClick(&spin, Qt::Key_Home);
  QTest::keyClick(&spin, Qt::Key_5);
  EXPECT_EQ(spin.text(), "50.010000");
  EXPECT_DOUBLE_EQ(spin.Value(), 50.01);
  QTest::keyClick(&spin, Qt::Key_End);
  QTest::keyClick(&spin, Qt::Key_Backspace);
  EXPECT_EQ(spin.text(), "50.010000") << "the fraction is not the user's to edit";
}

// Backspace, Delete, Ctrl+U and Ctrl+X all leave "16" alone under None. Up still steps it to 17
// and emits one Change.
TEST(SpinEdit, NoTypingStillStepsButRefusesEditingKeys) {
  int changes = 0;
  TRzSpinEdit spin;
  QObject::connect(&spin, &TRzSpinEdit::Change, [&changes] { ++changes; });
  Apply(spin, kSphereParts);
  QTest::keyClick(&spin, Qt::Key_End);
  QTest::keyClick(&spin, Qt::Key_Backspace);
  QTest::keyClick(&spin, Qt::Key_Home);
  QTest::keyClick(&spin, Qt::Key_Delete);
  QTest::keyClick(&spin, Qt::Key_U, Qt::ControlModifier);
  spin.selectAll();
  QTest::keyClick(&spin, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(spin.text(), "16");
  EXPECT_EQ(changes, 0);
  QTest::keyClick(&spin, Qt::Key_Up);
  EXPECT_EQ(spin.text(), "17");
  EXPECT_EQ(changes, 1);
}

// After Enter the value is 12. Then typing "5" and pressing Page Up steps from the typed 5 by the
// page of 1, giving 6.00.
TEST(SpinEdit, TypedTextIsTakenInOnEnterAndStepsFromThere) {
  int changes = 0;
  TRzSpinEdit spin;
  QObject::connect(&spin, &TRzSpinEdit::Change, [&changes] { ++changes; });
  Apply(spin, kGround);
  spin.selectAll();
  QTest::keyClicks(&spin, "12");
  QTest::keyClick(&spin, Qt::Key_Enter);
  EXPECT_EQ(spin.text(), "12.00");
  EXPECT_DOUBLE_EQ(spin.Value(), 12);
  EXPECT_EQ(changes, 3) << "\"1\", \"12\", then the reformatted text";
  spin.selectAll();
  QTest::keyClicks(&spin, "5");
  QTest::keyClick(&spin, Qt::Key_PageUp);
  EXPECT_EQ(spin.text(), "6.00");
}

TEST(SpinEdit, LeavingTheFieldReformatsTheTypedTextWithChange) {
  int changes = 0;
  TRzSpinEdit spin;
  QObject::connect(&spin, &TRzSpinEdit::Change, [&changes] { ++changes; });
  Apply(spin, kPosition);
  spin.selectAll();
  QTest::keyClicks(&spin, "1.");
  QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(&spin, &focusOut);
  // Leaving the field completes "1." to the four decimals Position uses.
  EXPECT_EQ(spin.text(), "1.0000");
  EXPECT_EQ(changes, 3) << "\"1\", \"1.\", then the reformatted text";
}

// Whether the editor takes a Ctrl+Z for itself rather than leaving it to the window's shortcut.
bool TakesUndoKey(TRzSpinEdit& spin) {
  // The event is ignored first, so an accepted event can only mean the editor claimed Ctrl+Z for
  // itself.
  QKeyEvent key(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier);
  key.ignore();
  QApplication::sendEvent(&spin, &key);
  return key.isAccepted();
}

// Ctrl+Z belongs to the typing only until the field is left, also when the typed text needs no
// reformatting.
TEST(SpinEdit, LeavingTheFieldEndsItsTypingUndo) {
  // "1.5000" already has the shown form, so nothing is reformatted on focus-out, yet the typing's
  // undo must still end.
  for (const char* typed : {"1.", "1.5000"}) {
    SCOPED_TRACE(typed);
    TRzSpinEdit spin;
    Apply(spin, kPosition);
    EXPECT_FALSE(TakesUndoKey(spin)) << "nothing typed yet";
    spin.selectAll();
    QTest::keyClicks(&spin, typed);
    EXPECT_TRUE(TakesUndoKey(spin)) << "the typing can be taken back";
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&spin, &focusOut);
    EXPECT_FALSE(TakesUndoKey(spin));
    EXPECT_EQ(spin.text(), QString(typed) == "1." ? "1.0000" : typed);
  }
}

TEST(SpinEdit, StepsStartFromTypedTextNotYetTakenIn) {
  TRzSpinEdit spin;
  Apply(spin, kPosition);
  // With keyboard tracking off, typing does not take the value in, but Up still starts from the
  // typed 3: 3 + 0.02 gives "3.0200".
  spin.setKeyboardTracking(false);
  spin.selectAll();
  QTest::keyClicks(&spin, "3");
  QTest::keyClick(&spin, Qt::Key_Up);
  EXPECT_EQ(spin.text(), "3.0200");
}

TEST(SpinEdit, SetIncrementChangesTheStepButNotThePage) {
  TRzSpinEdit spin;
  Apply(spin, kSphereWidth);
  // Up goes 2 to 2.5 and one wheel notch to 3.0. Page Up still uses the page of 10 from Setup,
  // reaching 13.0.
  spin.SetIncrement(0.5);
  EXPECT_DOUBLE_EQ(spin.Increment(), 0.5);
  QTest::keyClick(&spin, Qt::Key_Up);
  EXPECT_EQ(spin.text(), "2.5");
  Wheel(spin, 120);
  EXPECT_EQ(spin.text(), "3.0");
  QTest::keyClick(&spin, Qt::Key_PageUp);
  EXPECT_EQ(spin.text(), "13.0");
}

TEST(SpinEdit, WheelStepsOnlyForWholeNotches) {
  TRzSpinEdit spin;
  Apply(spin, kSphereParts);
  // Half a notch does nothing on its own. The two halves together add up to one step.
  Wheel(spin, 60);
  EXPECT_EQ(spin.text(), "16");
  Wheel(spin, 60);
  EXPECT_EQ(spin.text(), "17");
}

TEST(SpinEdit, RepeatedStepsDoNotDrift) {
  TRzSpinEdit spin;
  Apply(spin, kRotationStep);
  for (int i = 0; i < 30; ++i) QTest::keyClick(&spin, Qt::Key_Up);
  EXPECT_EQ(spin.text(), "0.160");
  // An exact comparison is used here: after 30 steps of 0.005 from 0.01, each rounded to 3
  // decimals, the value must be exactly 0.16 with no accumulated error.
  EXPECT_EQ(spin.Value(), 0.16);
}

TEST(SpinEdit, ZeroShowsWithoutASign) {
  TRzSpinEdit spin;
  Apply(spin, kRotation);
  // -1e-9 rounds to zero at six decimals and shows without a minus sign.
  spin.SetValue(-1e-9);
  EXPECT_EQ(spin.text(), "0.000000");
}

TEST(SpinEdit, SetupAgainReformatsWithoutChange) {
  int changes = 0;
  TRzSpinEdit spin;
  QObject::connect(&spin, &TRzSpinEdit::Change, [&changes] { ++changes; });
  Apply(spin, kGround);
  // Setting up again with 0 decimals reformats "-18.00" to "-18" without Change. Then setting -18
  // changes no text, and only -17 emits.
  spin.Setup(-1000, 1000, -18, 0.1, 1, 0, TSpinTyping::Decimal);
  EXPECT_EQ(spin.text(), "-18");
  spin.SetValue(-18);
  EXPECT_EQ(changes, 0);
  spin.SetValue(-17);
  EXPECT_EQ(changes, 1);
}

}  // namespace
