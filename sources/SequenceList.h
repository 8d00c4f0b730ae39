#pragma once

#include <optional>
#include <string>
#include <utility>

#include "sources/QcReader.h"

// The preview list's line for a script's sequence: its name, speed, loop and frame count, e.g.
// "walk   (30 fps, loop, 31 frames)"; "(missing)" when its SMD is not there. frames unknown yet:
// the count is left out. loopJumps: ", the loop will jump" follows.
std::string SequenceLine(const QcSequence& sequence, std::optional<int> frames,
                         bool loopJumps = false);

// The frames of an SMD's skeleton block (its "time" lines, indented or not), counted without
// reading the bones; nullopt when the file cannot be read or has no skeleton block.
std::optional<int> CountSmdFrames(const std::string& path);

// The first and last frame a sequence plays of a file of count frames: its "frame A B" range when
// it lies within the file, else every frame.
std::pair<int, int> PlayedRange(const QcSequence& sequence, int count);

// The frames a sequence plays: its "frame A B" range when given and within the file, else the
// file's own count.
std::optional<int> SequenceFrames(const QcSequence& sequence);

// The problems of a script for a message box: a heading naming the script, then one line per
// problem ("FILE:LINE: MESSAGE", the file relative to the script's folder when inside it).
std::string QcProblemsText(const QcProject& project);
