#include "support/Myf.h"

#include <algorithm>

std::string CommaToPoint(std::string text) {
  std::replace(text.begin(), text.end(), ',', '.');
  return text;
}
