#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A model compiler's script (.qc) as modders keep it, read without compiling anything: the
// reference models, texture folders and sequences it names, with every path resolved the way the
// compiler resolves it. Never throws for what a script holds: what cannot be understood is kept
// as a problem and reading goes on.

// Something in a script that a user should hear about. file is the script it was found in (as
// resolved), line is 1-based (0 when it concerns the whole file).
struct QcProblem {
  std::string File;
  int Line = 0;
  std::string Message;
  // The model compiler would stop on it: a file it cannot open, a command without what it needs,
  // a quote or block never closed. Other problems (text it skips, a folder it may not need, this
  // reader's own limits) are worth hearing about but stop nothing.
  bool Stops = false;
  // It concerns the SMD file of a $body or $sequence (missing, or a folder), which a check that
  // reads those files finds and reports on its own.
  bool AboutSmd = false;
  // The $sequence it was found in (an index into QcProject::Sequences), or -1.
  int Sequence = -1;
};

// What a script may expand to, counting the script and each file it includes every time it is
// included: far beyond any real project, yet a script that includes a big file a thousand times
// costs seconds and megabytes instead of gigabytes. Reading stops there, with a problem.
inline constexpr int kMaxQcLines = 200000;
inline constexpr size_t kMaxQcBytes = size_t{16} << 20;

// The bounds a reading keeps to: the reader's own by default; the fuzzer passes smaller ones to
// reach them at its pace.
struct QcLimits {
  int Lines = kMaxQcLines;
  size_t Bytes = kMaxQcBytes;
};

// A command and its tokens as written (quotes removed), for the commands this reader does not
// interpret, so nothing of the script is lost.
struct QcCommand {
  std::string Name;  // as written, with its "$"
  std::vector<std::string> Tokens;
  std::string File;
  int Line = 0;
};

// One reference model of the script: a $body, or one studio line of a $bodygroup.
struct QcBody {
  std::string Group;   // the $bodygroup's name; for $body, its own name
  std::string Name;    // the $body's name; for a studio line, the group's name and part number
  std::string Source;  // the SMD as written in the script
  std::string Path;    // resolved: the $cd folder in force, ".smd" added when it has none
  bool Exists = false;
  std::string File;    // the script it was named in
  int Line = 0;
};

// One body part of the model, as the game shows it: a $body line, or a $bodygroup block whose
// submodels are its studio lines and "blank" lines in script order. Body number 0 shows each
// part's first submodel.
struct QcBodyPart {
  std::string Name;            // the $bodygroup's name; for $body, its own name
  std::vector<int> Submodels;  // indices into QcProject::Bodies; -1 for "blank" (shows nothing)
};

// { event NUMBER FRAME [OPTIONS] } inside a $sequence.
struct QcEvent {
  int Number = 0;
  int Frame = 0;
  std::string Options;  // the event's text argument, when it has one
};

// One $sequence.
struct QcSequence {
  std::string Name;
  std::vector<std::string> Sources;  // SMD files as written (one, or several for a blend)
  std::vector<std::string> Paths;    // resolved as for bodies
  std::vector<bool> Exists;          // one per path
  std::optional<double> Fps;         // "fps N"; the compiler's default is 30
  bool Loop = false;
  // "frame A B" as written; a range that ends before it starts, or below frame 0, is a problem
  // of the script and plays the whole file (see PlayedRange).
  std::optional<int> FirstFrame;
  std::optional<int> LastFrame;
  std::vector<std::string> Motion;   // motion flags as written, upper case (LX, LY, LZ, X, XR, ...)
  std::string Activity;              // e.g. ACT_IDLE
  std::optional<double> ActivityWeight;
  std::vector<QcEvent> Events;
  struct Blend {
    std::string Type;  // e.g. XR
    double Start = 0;
    double End = 0;
  };
  std::vector<Blend> Blends;
  std::string Node;                  // "node NAME" (a transition node)
  std::optional<double> Rotate;      // "rotate DEGREES"
  std::optional<double> ScriptRotate;  // the script's "$rotate DEGREES" in force where it stands
  std::optional<std::vector<double>> Origin;  // "origin X Y Z"
  std::vector<std::string> Other;    // options this reader does not interpret, as written
  std::string File;
  int Line = 0;
};

struct QcProject {
  std::string Path;                        // the opened script, absolute
  std::string ModelName;                   // $modelname
  std::vector<std::string> CdFolders;      // every $cd, resolved, in order
  std::vector<std::string> TextureFolders; // every $cdtexture, resolved, in order
  std::vector<QcBody> Bodies;              // in script order, includes expanded where they stand
  // Every $body and every $bodygroup with at least one submodel, in script order; each body of
  // Bodies is a submodel of exactly one part.
  std::vector<QcBodyPart> BodyParts;
  std::vector<QcSequence> Sequences;       // in script order
  std::vector<std::string> Includes;       // every included file read, resolved, in order
  std::vector<QcCommand> Unknown;          // commands kept as written
  std::vector<QcProblem> Problems;
};

// Reads the script at path and every file it includes. Paths in the script ($include, $cd,
// $cdtexture, $body, $sequence) are relative to the opened script's folder, also inside an
// included file; $cd changes the folder later model and sequence files are relative to. A
// script that cannot be read at all (missing, or not a regular file) gives a project with one
// problem and nothing else. A NUL byte reads as a blank; what lies beyond kMaxQcLines or
// kMaxQcBytes is not read; each is a problem.
QcProject ReadQcFile(const std::string& path);

// The same from text already read: path names the script (for its folder and the problems);
// includes are read from disk, within limits.
QcProject ParseQcText(std::string_view text, const std::string& path, const QcLimits& limits = {});

// The $cdtexture folders of the script at path and of the files it includes, resolved as
// ReadQcFile resolves them, reading nothing else of the script (within the same limits): for
// looking at scripts near an SMD. Empty when the script cannot be read. Never throws
// EDocumentError.
std::vector<std::string> ReadQcTextureFolders(const std::string& path);

// True when path ends in ".qc" (any letter case).
bool IsQcPath(std::string_view path);
