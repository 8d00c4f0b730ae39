#pragma once

#include <string>

#include "sources/QcReader.h"
#include "sources/SequenceCheck.h"

// The summary printed by `rigmora-smd qc`: one JSON object, a key a line and an item of a list a
// line, ending in a newline. Paths are printed as resolved (absolute); options a sequence does
// not set are null.
std::string QcProjectJson(const QcProject& project);

// The findings printed by `rigmora-smd check --json`: an array with one object a line, one per
// sequence, ending in a newline. Files are named as the script writes them, so the text does not
// depend on where the project lies; lengths are rounded to 4 decimals and degrees to 3. The
// fields are listed in rigmora-smd's usage text.
std::string SequenceCheckJson(const ProjectCheck& check);
