#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "document/Geometry.h"

// Readable failure output for vectors and matrices.
void PrintTo(const TAffineVector& v, std::ostream* os);
void PrintTo(const TMatrix& m, std::ostream* os);

namespace doc_test {
// Equal within 1e-5 times max(1, |expected|), component by component.
testing::AssertionResult Near(float actual, float expected);
testing::AssertionResult Near(const TAffineVector& actual, const TAffineVector& expected);
testing::AssertionResult Near(const TMatrix& actual, const TMatrix& expected);
}  // namespace doc_test
