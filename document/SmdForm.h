#pragma once

#include <string>
#include <string_view>
#include <vector>

// Names the form of SMD a text is written in, for asking whether to open a file the strict
// reading refuses: a short English list, in a fixed order, of what differs from the form this
// program writes ("comment lines, blank lines, indented lines, blanks at line ends, several
// blanks between fields, text after frame numbers, vertex animation, materials without image
// files"), naming only what the text holds; "materials without image files" when missingImages
// is not empty. Only what the strict reading refuses or reads otherwise counts: runs of blanks in
// a vertex line or lines after the last block do not. Empty when nothing differs. One pass.
std::string SmdFormName(std::string_view text, const std::vector<std::string>& missingImages);
