#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "editing/DocumentPatch.h"

// The clipboard line of a column: prefix ("Rotation: " or "Position: ") and the three shown
// values with six decimals and the user's decimal separator, without a line break.
std::string ClipboardLine(const std::string& prefix, double x, double y, double z,
                          char decimalSeparator);

// The three number texts of a clipboard line that starts exactly (case and space included) with
// prefix: the words after the prefix, each ended by the next single space, so a doubled space
// gives an empty word and text after the third word is ignored. None when the prefix differs.
std::optional<std::array<std::string, 3>> ClipboardWords(const std::string& text,
                                                         const std::string& prefix);

// The three values of a clipboard line of that prefix, read with the user's decimal separator;
// none when the prefix differs or any of the three words is not a number.
std::optional<std::array<double, 3>> ParseClipboardLine(const std::string& text,
                                                        const std::string& prefix,
                                                        char decimalSeparator);

// What pasting a rotation line may change: joint's entry in the selected frames.
EditScope PasteRotationScope(std::vector<int> selectedFrames, int joint);

// What pasting a position line may change: bone 0's entry in the selected frames.
EditScope PastePositionScope(std::vector<int> selectedFrames);
