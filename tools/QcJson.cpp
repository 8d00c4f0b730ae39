#include "tools/QcJson.h"

#include <charconv>
#include <optional>
#include <vector>

#include "tools/SmdInfo.h"

namespace {

std::string Number(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

template <class T>
std::string Nullable(const std::optional<T>& value) {
  return value ? Number(static_cast<double>(*value)) : "null";
}

std::string TextOrNull(const std::string& text) { return text.empty() ? "null" : JsonString(text); }

std::string Bool(bool value) { return value ? "true" : "false"; }

std::string Strings(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + JsonString(items[i]);
  return out + "]";
}

// A list of objects, one a line inside the top-level object.
std::string Lines(const std::vector<std::string>& items) {
  if (items.empty()) return "[]";
  std::string out = "[\n";
  for (size_t i = 0; i < items.size(); ++i)
    out += "    " + items[i] + (i + 1 < items.size() ? ",\n" : "\n");
  return out + "  ]";
}

std::string Where(const std::string& file, int line) {
  return "\"file\":" + JsonString(file) + ",\"line\":" + std::to_string(line);
}

std::string Body(const QcBody& body) {
  return "{\"group\":" + JsonString(body.Group) + ",\"name\":" + JsonString(body.Name) +
         ",\"source\":" + JsonString(body.Source) + ",\"path\":" + JsonString(body.Path) +
         ",\"exists\":" + Bool(body.Exists) + "," + Where(body.File, body.Line) + "}";
}

std::string Sequence(const QcSequence& s) {
  std::string files;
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
  std::string origin = "null";
  if (s.Origin) {
    origin = "[";
    for (size_t i = 0; i < s.Origin->size(); ++i) origin += (i ? "," : "") + Number((*s.Origin)[i]);
    origin += "]";
  }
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

}  // namespace

std::string QcProjectJson(const QcProject& project) {
  std::vector<std::string> bodies, sequences, problems;
  for (const QcBody& body : project.Bodies) bodies.push_back(Body(body));
  for (const QcSequence& sequence : project.Sequences) sequences.push_back(Sequence(sequence));
  for (const QcProblem& p : project.Problems)
    problems.push_back("{" + Where(p.File, p.Line) + ",\"message\":" + JsonString(p.Message) + "}");
  return "{\n  \"script\": " + JsonString(project.Path) +
         ",\n  \"modelName\": " + TextOrNull(project.ModelName) +
         ",\n  \"textureFolders\": " + Strings(project.TextureFolders) +
         ",\n  \"includes\": " + Strings(project.Includes) + ",\n  \"bodies\": " + Lines(bodies) +
         ",\n  \"sequences\": " + Lines(sequences) + ",\n  \"problems\": " + Lines(problems) +
         "\n}\n";
}
