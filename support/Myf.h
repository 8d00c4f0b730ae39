#pragma once

#include <string>

#include "support/StrMan.h"

// The text with every "," replaced by ".", so numbers formatted in any locale show a point.
std::string CommaToPoint(std::string text);

// The text without the run of characters at its end that belong to trim; a text made only of
// such characters becomes empty.
std::string TrimTrailing(std::string text, const TCharSet& trim);
