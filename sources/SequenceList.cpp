/*
 * Builds the preview list's text for a script's sequences and the frames each one plays.
 * CountSmdFrames counts the "time" lines of an SMD's skeleton block. PlayedRange cuts a sequence's
 * "frame A B" range to that count, and SequenceFrames joins the two for the sequence's first file.
 * PlayedFramesOf uses SequenceOfFile to find the sequence whose first file matches a path, and
 * hands back a closure over a copy of that sequence, so the closure does not depend on the vector
 * it came from. QcProblemText and QcProblemsText write script problems with their files relative
 * to the script's folder.
 */
#include "sources/SequenceList.h"

#include <algorithm>
#include <filesystem>

#include "document/SmdText.h"
#include "sources/CompilerRules.h"
#include "sources/SequenceRuns.h"
#include "support/Errors.h"
#include "support/FileIO.h"

std::string SequenceLine(const QcSequence& sequence, std::optional<int> frames, bool loopJumps) {
  std::string details = FpsText(sequence.Fps.value_or(kDefaultSequenceFps));
  if (sequence.Loop) details += ", loop";
  if (frames) details += ", " + std::to_string(*frames) + (*frames == 1 ? " frame" : " frames");
  // A sequence counts as missing when any of its files has Exists false, or when it names no file
  // at all.
  const bool missing =
      std::find(sequence.Exists.begin(), sequence.Exists.end(), false) != sequence.Exists.end() ||
      sequence.Paths.empty();
  if (missing) details += ", missing";
  if (loopJumps) details += ", the loop will jump";
  return sequence.Name + "   (" + details + ")";
}

std::optional<int> CountSmdFrames(const std::string& path) {
  try {
    const TFileBytes bytes = ReadFileBytes(path);
    bool inSkeleton = false;
    int frames = 0;
    // A file cut short meanwhile has no count to trust.
    const auto counted = [&](std::optional<int> count) {
      return bytes.Changed() ? std::nullopt : count;
    };
    for (TLineCursor lines(bytes.View()); lines.Valid(); lines.Advance()) {
      // Lines as the tolerant reading sees them: a script's SMDs often come from other tools.
      const std::string_view line = TrimBlanks(lines.Current());
      if (!inSkeleton) {
        // Lines before a line reading exactly "skeleton" (after trimming) are skipped, so vertex
        // blocks and headers are never counted.
        inSkeleton = line == "skeleton";
      } else if (line == "end") {
        return counted(frames);
      } else if (line.substr(0, 4) == "time" && (line.size() == 4 || IsSmdBlank(line[4]))) {
        ++frames;
      }
    }
    // The file ended without "end": the count so far if a skeleton block began, otherwise no
    // count.
    return counted(inSkeleton ? std::optional<int>(frames) : std::nullopt);
  } catch (const EDocumentError&) {
    return std::nullopt;
  }
}

std::pair<int, int> PlayedRange(const QcSequence& sequence, int count) {
  if (count <= 0) return {0, -1};
  if (!sequence.FirstFrame || !sequence.LastFrame) return {0, count - 1};
  // Compared, never added: a range written up to the integers' ends cannot overflow.
  const int first = std::max(*sequence.FirstFrame, 0);
  const int last = std::min(*sequence.LastFrame, count - 1);
  // With count 10, "frame 5 20" gives first 5 and last 9, so {5, 9}; "frame 12 20" gives 12 > 9,
  // so every frame, {0, 9}.
  if (first > last) return {0, count - 1};
  return {first, last};
}

std::function<std::pair<int, int>(int count)> PlayedFramesOf(
    const std::vector<QcSequence>& sequences, const std::string& path) {
  const int index = SequenceOfFile(sequences, path);
  if (index < 0) return {};
  const QcSequence& sequence = sequences[static_cast<size_t>(index)];
  // Without a range the function is left empty, which callers take as every frame.
  if (!sequence.FirstFrame || !sequence.LastFrame) return {};
  return [sequence](int count) { return PlayedRange(sequence, count); };
}

std::function<std::pair<int, int>(int count)> PlayedFramesOf(const std::optional<QcProject>& script,
                                                             const std::string& path) {
  if (!script) return {};
  return PlayedFramesOf(script->Sequences, path);
}

std::optional<int> SequenceFrames(const QcSequence& sequence) {
  if (sequence.Paths.empty()) return std::nullopt;
  const std::optional<int> frames = CountSmdFrames(sequence.Paths.front());
  if (!frames) return frames;
  const auto [first, last] = PlayedRange(sequence, *frames);
  // For example, 10 frames and "frame 5 20" play frames 5..9, which is 5 frames.
  return last - first + 1;
}

std::string QcProblemText(const QcProblem& problem, const std::string& scriptPath) {
  namespace fs = std::filesystem;
  std::string file = problem.File;
  const fs::path relative = fs::path(file).lexically_relative(fs::path(scriptPath).parent_path());
  // With script /m/a.qc, /m/inc/b.qci becomes inc/b.qci; a file outside the folder starts with
  // "..", and a path that cannot be made relative gives an empty result; both keep the path as
  // written.
  if (!relative.empty() && *relative.begin() != "..") file = relative.string();
  return file + (problem.Line > 0 ? ":" + std::to_string(problem.Line) : "") + ": " +
         problem.Message;
}

std::string QcProblemsText(const QcProject& project) {
  const size_t count = project.Problems.size();
  std::string text = std::filesystem::path(project.Path).filename().string() + " has " +
                     std::to_string(count) + (count == 1 ? " problem:" : " problems:");
  for (const QcProblem& problem : project.Problems)
    text += "\n" + QcProblemText(problem, project.Path);
  return text;
}
