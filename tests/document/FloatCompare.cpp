// The float comparisons and printers every test program shares.
#include "tests/document/FloatCompare.h"

#include <algorithm>
#include <cmath>

void PrintTo(const TAffineVector& v, std::ostream* os) {
  const auto saved = os->precision(9);
  *os << "(" << v.X << ", " << v.Y << ", " << v.Z << ")";
  os->precision(saved);
}

void PrintTo(const TMatrix& m, std::ostream* os) {
  const auto saved = os->precision(9);
  for (const auto& row : m.m)
    *os << "[" << row[0] << " " << row[1] << " " << row[2] << " " << row[3] << "]";
  os->precision(saved);
}

namespace doc_test {

// Single-precision products of a few unit-scale matrices stay far inside this; a wrong sign,
// axis or multiplication order misses it by orders of magnitude.
constexpr float kTolerance = 1e-5f;

testing::AssertionResult Near(float actual, float expected) {
  const float allowed = kTolerance * std::max(1.0f, std::abs(expected));
  if (std::abs(actual - expected) <= allowed) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << actual << " is not within " << allowed << " of " << expected;
}

testing::AssertionResult Near(const TAffineVector& actual, const TAffineVector& expected) {
  if (Near(actual.X, expected.X) && Near(actual.Y, expected.Y) && Near(actual.Z, expected.Z))
    return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << testing::PrintToString(actual) << " is not near " << testing::PrintToString(expected);
}

testing::AssertionResult Near(const TMatrix& actual, const TMatrix& expected) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!Near(actual.m[r][c], expected.m[r][c]))
        return testing::AssertionFailure()
               << "entry [" << r << "][" << c << "]: " << testing::PrintToString(actual)
               << " is not near " << testing::PrintToString(expected);
  return testing::AssertionSuccess();
}

}  // namespace doc_test
