#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/Geometry.h"
#include "sources/CompilerRules.h"
#include "sources/QcReader.h"

// Every sequence of a script read against the reference skeleton by the model compiler's rules,
// without compiling: what binds by name, what the compiler drops or gives the reference pose,
// what stops it, and what Rigmora's own id-based add would garble.

// A joint of a skeleton by name, with its parent's name (empty for a root) and its id.
struct CheckedJoint {
  int Id = 0;
  std::string Name;
  std::string Parent;
};

// A joint bound by name whose parent differs: the compiler's "illegal parent bone replacement".
struct ParentChange {
  std::string Joint;
  std::string FileParent;   // empty: a root in the file
  std::string ModelParent;  // empty: a root in the model
};

// One SMD of a sequence (a blend has several).
struct SequenceFileCheck {
  std::string Source;  // as written in the script
  std::string Path;    // resolved
  bool Exists = false;
  bool Folder = false;    // not a file: Path names a folder
  std::string ReadError;  // the reader's message when the file fails to read; empty otherwise
  int Frames = 0;         // the frames the sequence plays ("frame A B" within the file, else all)
  int Bound = 0;          // joints bound by name to the model's
  std::vector<std::string> Lacking;  // the model's joints the file lacks (reference pose)
  std::vector<std::string> Dropped;  // the file's joints the model lacks (dropped)
  std::vector<ParentChange> ParentsDiffer;
  // Joints whose id in the file differs from their id in the opened model (the script's first
  // reference model): Rigmora's add by id would garble these without binding by name.
  std::vector<std::string> Renumbered;
  // For a loop: how far its last frame is from its first (what "Show as compiled" changes),
  // over the joints that bind; its joints are the file's ids (see JointNames).
  std::optional<LoopGap> Loop;
  // The file's joint names by id (empty for an id no joint has), for naming Loop's joints.
  std::vector<std::string> JointNames;
  // The root's straight-line movement the motion flags take out (0 on other axes).
  TAffineVector Motion;
};

struct SequenceCheck {
  int Index = 0;  // in QcProject::Sequences
  std::string Name;
  CompiledSequence Compiled;
  std::vector<std::string> MotionFlags;  // as written
  std::vector<SequenceFileCheck> Files;
  // The script's problems found in the sequence's own command (a "frame A B" that ends before it
  // starts, no file named, ...), those about its files left to Files.
  std::vector<QcProblem> Problems;
  // A missing file, one that fails to read, a parent that differs, or a problem of its command
  // that stops the compiler.
  bool StopsCompiler() const;
};

// A reference model of the script that cannot be used: missing, a folder, or failing to read.
struct BodyProblem {
  std::string Source;
  std::string Path;
  std::string Message;
};

struct ProjectCheck {
  std::string Script;  // the script's path
  // The compiler's skeleton: the joints the bodies' vertices use, with their parents, united
  // over all bodies, in the order the compiler numbers them.
  std::vector<CheckedJoint> ModelJoints;
  // The opened model's joints (the script's first reference model), for Renumbered.
  std::vector<CheckedJoint> FirstBodyJoints;
  std::vector<BodyProblem> BodyProblems;
  // The script's problems that belong to no sequence (a missing $include, an unclosed quote,
  // ...), those about its SMD files left to BodyProblems and the sequences' Files.
  std::vector<QcProblem> ScriptProblems;
  std::vector<SequenceCheck> Sequences;
  // A body problem, a script problem that stops the compiler, or a sequence that stops it.
  bool StopsCompiler() const;
};

// How a check reads its files: the tolerant reading when asked, a cancel flag checked between
// files (and inside the reader), and progress after each file (done, total).
struct CheckSettings {
  bool Tolerant = false;
  const std::atomic<bool>* Cancel = nullptr;
  std::function<void(int done, int total)> Progress;
};

// Reads every body and every sequence file of project. Never throws for what the files hold
// (that is a finding); throws EReadCancelled when cancelled.
ProjectCheck CheckSequences(const QcProject& project, const CheckSettings& settings = {});

// One line of the report. Sequence is the index into ProjectCheck::Sequences the line belongs to
// (-1 for the lines about the whole script); Stops marks a finding that stops the compiler.
// The script's own problems come first ("FILE:LINE: MESSAGE", the file relative to the script's
// folder), then the reference models'. A sequence's first line names it and its frames, speed
// and flags; its problems and findings follow, indented by two blanks. A line counting the
// script's problems that stop the compiler (when it has any) and a summary line end it.
struct CheckLine {
  int Sequence = -1;
  std::string Text;
  bool Stops = false;
};
std::vector<CheckLine> CheckReportLines(const ProjectCheck& check);

// The report as text: every line of CheckReportLines, each ending in "\n".
std::string CheckReportText(const ProjectCheck& check);
