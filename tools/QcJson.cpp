/*
 * Turns a read QC project, and the per-sequence findings of a check, into JSON text built by plain
 * string concatenation. Small helpers render numbers, optionals, string lists and nested objects.
 * Body, Sequence, Problem and SequenceFindings each build one object on a single line, and the two
 * exported functions join those lines into the printed document. All strings go through
 * JsonString, empty texts and absent optionals become null, and nothing is kept between calls.
 */
#include "tools/QcJson.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <vector>

#include "tools/SmdInfo.h"

namespace {

// JSON has no NaN or infinity: such a value, which nothing should hand over, is null.
std::string Number(double value) {
  // Without this, to_chars would write "nan" or "inf", which no JSON reader accepts.
  if (!std::isfinite(value)) return "null";
  char text[32];
  // With no format given, to_chars writes the shortest text that reads back as the same double:
  // 30.0 gives "30" and 0.1 gives "0.1", and 32 chars hold any such form.
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

template <class T>
std::string Nullable(const std::optional<T>& value) {
  // Integers take the same path through double, so an optional int of 24 prints as "24".
  return value ? Number(static_cast<double>(*value)) : "null";
}

// An empty text counts as unset, so an option set to an empty string also prints as null.
std::string TextOrNull(const std::string& text) { return text.empty() ? "null" : JsonString(text); }

std::string Bool(bool value) { return value ? "true" : "false"; }

std::string Strings(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + JsonString(items[i]);
  return out + "]";
}

// A list of objects, one a line inside the top-level object.
std::string Lines(const std::vector<std::string>& items) {
  // Items are indented four spaces and the closing bracket two, to sit under the top-level keys:
  // two items A and B give "[\n    A,\n    B\n  ]".
  if (items.empty()) return "[]";
  std::string out = "[\n";
  for (size_t i = 0; i < items.size(); ++i)
    out += "    " + items[i] + (i + 1 < items.size() ? ",\n" : "\n");
  return out + "  ]";
}

std::string Where(const std::string& file, int line) {
  // Returns a bare pair of keys with no braces, to be spliced in at the end of the caller's
  // object.
  return "\"file\":" + JsonString(file) + ",\"line\":" + std::to_string(line);
}

// The file is passed apart from the problem so the caller chooses its form: QcProjectJson passes
// the problem's own file, SequenceFindings the path relative to the script.
std::string Problem(const QcProblem& p, const std::string& file) {
  return "{\"file\":" + JsonString(file) + ",\"line\":" + std::to_string(p.Line) +
         ",\"message\":" + JsonString(p.Message) + ",\"stops\":" + Bool(p.Stops) + "}";
}

std::string Body(const QcBody& body) {
  return "{\"group\":" + JsonString(body.Group) + ",\"name\":" + JsonString(body.Name) +
         ",\"source\":" + JsonString(body.Source) + ",\"path\":" + JsonString(body.Path) +
         ",\"exists\":" + Bool(body.Exists) + "," + Where(body.File, body.Line) + "}";
}

std::string Sequence(const QcSequence& s) {
  std::string files;
  // Paths and Exists are read with the index of Sources, so the three lists must be the same
  // length.
  for (size_t i = 0; i < s.Sources.size(); ++i)
    files += std::string(i ? "," : "") + "{\"source\":" + JsonString(s.Sources[i]) +
             ",\"path\":" + JsonString(s.Paths[i]) + ",\"exists\":" + Bool(s.Exists[i]) + "}";
  std::string blends;
  for (size_t i = 0; i < s.Blends.size(); ++i)
    blends += std::string(i ? "," : "") + "{\"type\":" + JsonString(s.Blends[i].Type) +
              ",\"start\":" + Number(s.Blends[i].Start) + ",\"end\":" + Number(s.Blends[i].End) +
              "}";
  std::string events;
  for (size_t i = 0; i < s.Events.size(); ++i)
    events += std::string(i ? "," : "") + "{\"event\":" + std::to_string(s.Events[i].Number) +
              ",\"frame\":" + std::to_string(s.Events[i].Frame) +
              ",\"options\":" + JsonString(s.Events[i].Options) + "}";
  // The origin prints as many numbers as the vector holds, with no fixed count; an unset origin is
  // null.
  std::string origin = "null";
  if (s.Origin) {
    origin = "[";
    for (size_t i = 0; i < s.Origin->size(); ++i) origin += (i ? "," : "") + Number((*s.Origin)[i]);
    origin += "]";
  }
  // LastFrame is read whenever FirstFrame is set, so the two must be set together; "frame 10 40"
  // prints as [10,40].
  const std::string frames =
      s.FirstFrame ? "[" + std::to_string(*s.FirstFrame) + "," + std::to_string(*s.LastFrame) + "]"
                   : "null";
  return "{\"name\":" + JsonString(s.Name) + ",\"files\":[" + files + "]" +
         ",\"fps\":" + Nullable(s.Fps) + ",\"loop\":" + Bool(s.Loop) + ",\"frames\":" + frames +
         ",\"motion\":" + Strings(s.Motion) + ",\"activity\":" + TextOrNull(s.Activity) +
         ",\"activityWeight\":" + Nullable(s.ActivityWeight) + ",\"blends\":[" + blends + "]" +
         ",\"node\":" + TextOrNull(s.Node) + ",\"rotate\":" + Nullable(s.Rotate) +
         ",\"origin\":" + origin + ",\"other\":" + Strings(s.Other) + ",\"events\":[" + events +
         "]," + Where(s.File, s.Line) + "}";
}

// value rounded to decimals places, printed as briefly as it reads back.
std::string Rounded(double value, int decimals) {
  // Example with 4 decimals: 0.123456 times 10000 is 1234.56, which rounds to 1235 and divides
  // back to 0.1235. A value of -0.00001 rounds to -0, which compares equal to 0 and so prints as
  // "0".
  const double scale = std::pow(10.0, decimals);
  // Values too big to scale have no decimals to round.
  const double rounded = std::isfinite(value * scale) ? std::round(value * scale) / scale : value;
  return Number(rounded == 0 ? 0.0 : rounded);  // no "-0"
}

std::string JointOrNull(const SequenceFileCheck& file, int id) {
  // A negative id, or one past the end of JointNames, gives null instead of a name.
  return id >= 0 && static_cast<size_t>(id) < file.JointNames.size()
             ? JsonString(file.JointNames[id])
             : "null";
}

std::string FileCheck(const SequenceFileCheck& file, MotionAxes extract) {
  std::string parents;
  for (size_t i = 0; i < file.ParentsDiffer.size(); ++i) {
    const ParentChange& change = file.ParentsDiffer[i];
    parents += std::string(i ? "," : "") + "{\"joint\":" + JsonString(change.Joint) +
               ",\"fileParent\":" + TextOrNull(change.FileParent) +
               ",\"modelParent\":" + TextOrNull(change.ModelParent) + "}";
  }
  std::string loop = "null";
  if (file.Loop)
    loop = "{\"position\":" + Rounded(file.Loop->Position, 4) +
           ",\"positionJoint\":" + JointOrNull(file, file.Loop->PositionJoint) +
           ",\"degrees\":" + Rounded(file.Loop->Degrees, 3) +
           ",\"rotationJoint\":" + JointOrNull(file, file.Loop->RotationJoint) +
           ",\"jumps\":" + Bool(file.Loop->Jumps()) + "}";
  // Motion is printed only when some axis is extracted and the file could be read, so a missing or
  // unreadable file gives null rather than a zero movement.
  const bool read = file.Exists && file.ReadError.empty();
  const std::string motion = extract.Any() && read ? "[" + Rounded(file.Motion.X, 4) + "," +
                                                         Rounded(file.Motion.Y, 4) + "," +
                                                         Rounded(file.Motion.Z, 4) + "]"
                                                   : "null";
  // The folder text replaces any ReadError, so readError is null only when ReadError is empty and
  // the source is no folder.
  const std::string readError = file.Folder ? "names a folder, not an SMD file" : file.ReadError;
  return "{\"source\":" + JsonString(file.Source) + ",\"exists\":" + Bool(file.Exists) +
         ",\"readError\":" + TextOrNull(readError) + ",\"frames\":" + std::to_string(file.Frames) +
         ",\"bound\":" + std::to_string(file.Bound) + ",\"lacking\":" + Strings(file.Lacking) +
         ",\"dropped\":" + Strings(file.Dropped) + ",\"parentsDiffer\":[" + parents +
         "],\"renumbered\":" + Strings(file.Renumbered) + ",\"loopGap\":" + loop +
         ",\"motion\":" + motion + "}";
}

// The file of a problem as the script's folder sees it, so the text does not depend on where
// the project lies.
std::string RelativeFile(const QcProblem& problem, const std::string& script) {
  // Example: script /p/model.qc and problem file /p/anims/walk.qci give "anims/walk.qci"; a file
  // outside that folder gives a path starting with "..".
  const std::filesystem::path relative =
      std::filesystem::path(problem.File)
          .lexically_relative(std::filesystem::path(script).parent_path());
  // lexically_relative gives an empty path when no relative path exists, as between two different
  // roots; the file then stays as given.
  return relative.empty() ? problem.File : relative.string();
}

std::string SequenceFindings(const SequenceCheck& sequence, const std::string& script) {
  std::string files, problems;
  for (size_t i = 0; i < sequence.Files.size(); ++i)
    files += std::string(i ? "," : "") + FileCheck(sequence.Files[i], sequence.Compiled.Extract);
  for (size_t i = 0; i < sequence.Problems.size(); ++i)
    problems += std::string(i ? "," : "") +
                Problem(sequence.Problems[i], RelativeFile(sequence.Problems[i], script));
  return "{\"name\":" + JsonString(sequence.Name) + ",\"fps\":" + Number(sequence.Compiled.Fps) +
         ",\"loop\":" + Bool(sequence.Compiled.Loop) +
         ",\"motionFlags\":" + Strings(sequence.MotionFlags) +
         ",\"stopsCompiler\":" + Bool(sequence.StopsCompiler()) + ",\"problems\":[" + problems +
         "],\"files\":[" + files + "]}";
}

}  // namespace

std::string QcProjectJson(const QcProject& project) {
  std::vector<std::string> bodies, sequences, problems;
  for (const QcBody& body : project.Bodies) bodies.push_back(Body(body));
  for (const QcSequence& sequence : project.Sequences) sequences.push_back(Sequence(sequence));
  // Problems keep their file as stored here, unlike in the check output, which makes them relative
  // to the script.
  for (const QcProblem& p : project.Problems) problems.push_back(Problem(p, p.File));
  return "{\n  \"script\": " + JsonString(project.Path) +
         ",\n  \"modelName\": " + TextOrNull(project.ModelName) +
         ",\n  \"textureFolders\": " + Strings(project.TextureFolders) +
         ",\n  \"includes\": " + Strings(project.Includes) + ",\n  \"bodies\": " + Lines(bodies) +
         ",\n  \"sequences\": " + Lines(sequences) + ",\n  \"problems\": " + Lines(problems) +
         "\n}\n";
}

std::string SequenceCheckJson(const ProjectCheck& check) {
  // An empty list gives "[]\n" rather than a bracket pair spread over two lines.
  if (check.Sequences.empty()) return "[]\n";
  std::string out = "[\n";
  for (size_t i = 0; i < check.Sequences.size(); ++i)
    out += "  " + SequenceFindings(check.Sequences[i], check.Script) +
           (i + 1 < check.Sequences.size() ? ",\n" : "\n");
  return out + "]\n";
}
