#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sources/QcReader.h"

// The preview list's line for a script's sequence: its name, speed, loop and frame count, e.g.
// "walk   (30 fps, loop, 31 frames)"; "(missing)" when its SMD is not there. frames unknown yet:
// the count is left out. loopJumps: ", the loop will jump" follows.
std::string SequenceLine(const QcSequence& sequence, std::optional<int> frames,
                         bool loopJumps = false);

// The frames of an SMD's skeleton block (its "time" lines, indented or not), counted without
// reading the bones; nullopt when the file cannot be read or has no skeleton block.
std::optional<int> CountSmdFrames(const std::string& path);

// The first and last frame a sequence plays of a file of count frames, for every user (the check,
// the preview list, the runs the window plays): its "frame A B" range cut to the file's frames;
// every frame when it has none, or when no frame of it lies within the file (a range that ends
// before it starts, below frame 0 or beyond the file's last frame). {0, -1} when count is 0.
std::pair<int, int> PlayedRange(const QcSequence& sequence, int count);

// The frames an add of the file at path keeps while a script with these sequences is open: the
// part the first sequence whose first file it is plays (PlayedRange, bare names compared ignoring
// letter case, as the runs find it); unset (every frame) when no sequence names it first.
std::function<std::pair<int, int>(int count)> PlayedFramesOf(
    const std::vector<QcSequence>& sequences, const std::string& path);
// The same for the open script, if any: every frame when none is open.
std::function<std::pair<int, int>(int count)> PlayedFramesOf(
    const std::optional<QcProject>& script, const std::string& path);

// The frames a sequence plays of its first file (PlayedRange); none when the file cannot be
// read.
std::optional<int> SequenceFrames(const QcSequence& sequence);

// A problem as "FILE:LINE: MESSAGE" (":LINE" left out for line 0), the file relative to the
// folder of the script at scriptPath when inside it.
std::string QcProblemText(const QcProblem& problem, const std::string& scriptPath);

// The problems of a script for a message box: a heading naming the script, then one line per
// problem ("FILE:LINE: MESSAGE", the file relative to the script's folder when inside it).
std::string QcProblemsText(const QcProject& project);
