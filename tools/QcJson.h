#pragma once

#include <string>

#include "sources/QcReader.h"

// The summary printed by `rigmora-smd qc`: one JSON object, a key a line and an item of a list a
// line, ending in a newline. Paths are printed as resolved (absolute); options a sequence does
// not set are null.
std::string QcProjectJson(const QcProject& project);
