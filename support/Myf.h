#pragma once

#include <string>

// The text with every "," replaced by ".", so numbers formatted in any locale show a point.
std::string CommaToPoint(std::string text);
