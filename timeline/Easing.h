#pragma once

#include <cmath>
#include <optional>

// Speeding-up values the prompts accept: -50 (start fast, slow down) to 50 (start slow, speed up).
inline constexpr int kMinSpeedingUp = -50;
inline constexpr int kMaxSpeedingUp = 50;

// The easing exponent of a speeding-up value, in extended precision: v / 10 + 1 for v >= 0 (1 to
// 6), 1 / (-v / 10 + 1) for v < 0 (1/6 to 1). Values outside -50..50 are limited to it first.
inline long double SpeedingUpExponent(int value) {
  if (value < kMinSpeedingUp) value = kMinSpeedingUp;
  if (value > kMaxSpeedingUp) value = kMaxSpeedingUp;
  const long double v = value;
  return value >= 0 ? v / 10 + 1 : 1 / (-v / 10 + 1);
}

// The exponent for a prompt's answer: a cancelled prompt (no value) makes the curve linear.
inline long double SpeedingUpExponent(std::optional<int> answer) {
  return answer ? SpeedingUpExponent(*answer) : 1.0L;
}

// The eased fraction t^k of a linear fraction t in 0..1.
inline long double EaseFraction(long double t, long double exponent) {
  return std::pow(t, exponent);
}
