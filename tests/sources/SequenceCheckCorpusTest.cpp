// Every script of the public corpus checked by the compiler's rules: the check completes on
// sources as modders keep them, and its counts are printed for the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "sources/FileNames.h"
#include "sources/SequenceCheck.h"

namespace fs = std::filesystem;

namespace {

// The corpus folder comes from the build's RIGMORA_CORPUS definition; the test skips itself when
// the folder is absent.
const fs::path kCorpus = RIGMORA_CORPUS;

// Finds .qc scripts at any depth and sorts them, so the order of checking and the trace output
// stay the same on every file system.
std::vector<std::string> CorpusScripts() {
  std::vector<std::string> scripts;
  for (const auto& entry : fs::recursive_directory_iterator(kCorpus))
    if (entry.is_regular_file() && IsQcPath(entry.path().string()))
      scripts.push_back(entry.path().string());
  std::sort(scripts.begin(), scripts.end());
  return scripts;
}

// Totals for one reading mode; Clean and Jumps count sequences, while Missing, Unreadable,
// Renumbered and ParentsDiffer count files.
struct Counts {
  int Scripts = 0, Sequences = 0, Clean = 0, Jumps = 0, Files = 0, Renumbered = 0, Missing = 0,
      Unreadable = 0, ParentsDiffer = 0, Stopping = 0;
};

// A sequence counts as clean only when every one of its files exists, reads, lacks and drops no
// joint, matches the model's parents and needs no renumbering, and no file's loop jumps.
void Count(const ProjectCheck& check, Counts& counts) {
  ++counts.Scripts;
  counts.Stopping += check.StopsCompiler();
  for (const SequenceCheck& sequence : check.Sequences) {
    ++counts.Sequences;
    bool clean = true, jumps = false;
    for (const SequenceFileCheck& file : sequence.Files) {
      ++counts.Files;
      counts.Missing += !file.Exists;
      // Only existing files can be unreadable, so a missing file is never counted twice.
      counts.Unreadable += file.Exists && !file.ReadError.empty();
      counts.Renumbered += !file.Renumbered.empty();
      counts.ParentsDiffer += !file.ParentsDiffer.empty();
      jumps |= file.Loop && file.Loop->Jumps();
      clean &= file.Exists && file.ReadError.empty() && file.Lacking.empty() &&
               file.Dropped.empty() && file.ParentsDiffer.empty() && file.Renumbered.empty();
    }
    counts.Jumps += jumps;
    counts.Clean += clean && !jumps;
  }
}

TEST(SequenceCheckCorpus, EveryScriptIsChecked) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "the corpus is not at " << kCorpus;
  const std::vector<std::string> scripts = CorpusScripts();
  ASSERT_FALSE(scripts.empty());
  // The whole corpus is checked twice, first strict and then tolerant, with separate totals for
  // each.
  for (const bool tolerant : {false, true}) {
    Counts counts;
    for (const std::string& script : scripts) {
      SCOPED_TRACE(script);
      const QcProject project = ReadQcFile(script);
      CheckSettings settings;
      settings.Tolerant = tolerant;
      const ProjectCheck check = CheckSequences(project, settings);
      ASSERT_EQ(check.Sequences.size(), project.Sequences.size());
      // Every sequence has its heading and the summary closes the report.
      const std::vector<CheckLine> lines = CheckReportLines(check);
      EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                              [](const CheckLine& l) {
                                // A heading line does not start with two spaces and belongs to a
                                // sequence, so project lines (-1) and detail lines are left out of
                                // the count.
                                return l.Text.rfind("  ", 0) != 0 && l.Sequence >= 0;
                              }),
                static_cast<long>(project.Sequences.size()));
      EXPECT_TRUE(lines.back().Text.ends_with(" with illegal parent bone replacement."));
      EXPECT_TRUE(check.BodyProblems.empty());
      EXPECT_FALSE(check.ModelJoints.empty());
      Count(check, counts);
    }
    std::printf(
        "%s reading: %d scripts, %d sequences (%d files): %d bind cleanly, %d loops jump, %d files "
        "need binding by name, %d missing, %d unreadable, %d files with a parent that differs; "
        "%d scripts would stop the compiler\n",
        tolerant ? "tolerant" : "strict", counts.Scripts, counts.Sequences, counts.Files,
        counts.Clean, counts.Jumps, counts.Renumbered, counts.Missing, counts.Unreadable,
        counts.ParentsDiffer, counts.Stopping);
    // Every SMD the corpus names must exist in both readings.
    EXPECT_EQ(counts.Missing, 0);
  }
}

}  // namespace
