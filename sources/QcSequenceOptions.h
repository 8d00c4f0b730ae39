#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sources/QcReader.h"
#include "sources/QcTokens.h"

// Fills sequence's name, SMD files (as written), options and events from the tokens of one
// $sequence command (its name not included). Returns false when no name is given. Braces only
// group: "{ event ... }" is an event wherever it stands, and a block holding the files and
// options on several lines reads like the one-line form. complain receives the line and message
// of an option whose values make no sense (a "frame A B" range that ends before it starts or
// lies below frame 0); the option is kept as written.
bool ReadSequenceTokens(const std::vector<QcToken>& tokens, QcSequence& sequence,
                        const std::function<void(int line, std::string message)>& complain);

// A number as a script writes it ("30", "-2.5", "+1"); none for anything else or non-finite.
std::optional<double> ParseQcNumber(const std::string& text);
