#include "sources/QcReader.h"

#include <filesystem>
#include <optional>

#include "sources/FileNames.h"
#include "sources/QcSequenceOptions.h"
#include "sources/QcTokens.h"
#include "support/Errors.h"
#include "support/FileIO.h"

namespace fs = std::filesystem;

namespace {

// A script of garbage must not bury the first problems under a million more.
constexpr size_t kMaxProblems = 100;
// Whether the model compiler stops on a problem.
constexpr bool kStops = true;
constexpr bool kGoesOn = false;
// Files on disk can nest deeper than any real project without ever forming a loop.
constexpr size_t kMaxIncludeDepth = 32;
constexpr size_t kMaxIncludes = 1000;

struct Command {
  QcToken Name;
  std::vector<QcToken> Tokens;  // braces included, as the block structure of some commands
  std::string File;
};

std::vector<const QcToken*> Words(const Command& command) {
  std::vector<const QcToken*> words;
  for (const QcToken& token : command.Tokens)
    if (token.Kind == QcTokenKind::Word || token.Kind == QcTokenKind::Quoted)
      words.push_back(&token);
  return words;
}

// One spelling per file, so a script met again under another path is still a loop.
std::string FileKey(const std::string& path) {
  std::error_code ec;
  const fs::path canonical = fs::weakly_canonical(path, ec);
  return ec ? path : canonical.string();
}

std::string Quoted(std::string text) {
  if (text.size() > 60) text = text.substr(0, 60) + "...";
  return "\"" + text + "\"";
}

// A path that names a symbolic link which never ends in a file or folder.
bool IsLinkLoop(const std::string& path) {
  std::error_code ec;
  (void)fs::status(path, ec);
  return ec == std::errc::too_many_symbolic_link_levels;
}

// What a script names as an SMD turned out to be.
enum class SmdFound { File, Folder, Nothing };

// What ParseQcText reads of a script: all of it, or only what the texture search needs.
enum class QcReading { Whole, TextureFolders };

// The problem where reading stops, limit being e.g. "200000 lines" or "16 MiB".
std::string BeyondLimit(const std::string& limit) {
  return "The script expands beyond " + limit + "; the rest is not read.";
}

std::string BytesText(size_t bytes) {
  return bytes % (size_t{1} << 20) == 0 ? std::to_string(bytes >> 20) + " MiB"
                                        : std::to_string(bytes) + " bytes";
}

// The part of a file that fits what a script may still expand to.
struct Allowance {
  size_t Bytes = 0;   // bytes of the file kept, whole lines only
  int Lines = 0;      // lines kept
  std::string Limit;  // the problem when the file was cut short; empty when it fits
};

Allowance Allow(std::string_view text, size_t bytesLeft, int linesLeft, const QcLimits& limits) {
  Allowance allowed{text.size(), 0, {}};
  if (allowed.Bytes > bytesLeft) {
    const size_t newline =
        bytesLeft == 0 ? std::string_view::npos : text.rfind('\n', bytesLeft - 1);
    allowed.Bytes = newline == std::string_view::npos ? 0 : newline + 1;
    allowed.Limit = BeyondLimit(BytesText(limits.Bytes));
  }
  for (size_t at = 0; at < allowed.Bytes; ++allowed.Lines) {
    if (allowed.Lines == linesLeft) {
      allowed.Bytes = at;
      allowed.Limit = BeyondLimit(std::to_string(limits.Lines) + " lines");
      break;
    }
    const size_t newline = text.find('\n', at);
    at = newline == std::string_view::npos ? allowed.Bytes : newline + 1;
  }
  return allowed;
}

class QcParser {
 public:
  QcParser(QcProject& project, QcReading reading, const QcLimits& limits)
      : project_(project),
        reading_(reading),
        limits_(limits),
        root_(fs::path(project.Path).parent_path().string()),
        cd_(root_),
        bytesLeft_(limits.Bytes),
        linesLeft_(limits.Lines) {
    nested_.push_back(FileKey(project.Path));
  }

  void Read(std::string_view text, const std::string& file) {
    const Allowance allowed = Allow(text, bytesLeft_, linesLeft_, limits_);
    text = text.substr(0, allowed.Bytes);
    bytesLeft_ -= allowed.Bytes;
    linesLeft_ -= allowed.Lines;
    QcTokenizer tokens(text, [&](int line, std::string message, bool stops) {
      Problem(file, line, std::move(message), stops);
    });
    std::optional<Command> command;
    std::vector<int> open;  // the lines of the command's braces not closed yet
    bool stray = false;
    const auto finish = [&] {
      if (!command) return;
      if (!open.empty()) Problem(file, open.front(), "This \"{\" is never closed.", kStops);
      open.clear();
      Dispatch(*command);
      command.reset();
    };
    for (QcToken token; tokens.Next(token);) {
      if (token.Kind == QcTokenKind::Word && token.Text.starts_with('$')) {
        finish();
        if (full_) return;  // an include took what was left
        command = Command{std::move(token), {}, file};
        commandProblems_ = project_.Problems.size();
        stray = false;
      } else if (!command) {
        if (!stray)
          Problem(file, token.Line, "Text outside any command: " + Quoted(token.Text), kGoesOn);
        stray = true;
      } else if (token.Kind == QcTokenKind::Close && open.empty()) {
        Problem(file, token.Line, "This \"}\" closes no block.", kGoesOn);
      } else {
        if (token.Kind == QcTokenKind::Open) open.push_back(token.Line);
        if (token.Kind == QcTokenKind::Close) open.pop_back();
        command->Tokens.push_back(std::move(token));
      }
    }
    finish();
    if (!allowed.Limit.empty()) Full(file, allowed.Lines + 1, allowed.Limit);
  }

  void Problem(const std::string& file, int line, std::string message, bool stops,
               bool aboutSmd = false) {
    if (project_.Problems.size() < kMaxProblems) {
      project_.Problems.push_back({file, line, std::move(message), stops, aboutSmd, -1});
    } else {
      ++dropped_;
    }
  }

  void Finish() {
    if (dropped_)
      project_.Problems.push_back(
          {project_.Path, 0, "... and " + std::to_string(dropped_) + " more problems."});
  }

 private:
  // Nothing more is read once the script has expanded as far as it may; the first to find that
  // says so.
  void Full(const std::string& file, int line, const std::string& limit) {
    if (full_) return;
    full_ = true;
    Problem(file, line, limit, kGoesOn);
  }

  void Dispatch(Command& command) {
    const std::string name = LowerAscii(command.Name.Text);
    if (name == "$include") {
      Include(command);
    } else if (name == "$cdtexture") {
      TextureFolder(command);
    } else if (reading_ == QcReading::TextureFolders) {
      return;
    } else if (name == "$cd") {
      if (const QcToken* folder = FirstWord(command, "a folder")) {
        const std::string path = JoinPath(root_, folder->Text);
        const std::string found = FindPathIgnoringCase(path, &listed_);
        cd_ = found.empty() ? path : found;
        project_.CdFolders.push_back(cd_);
      }
    } else if (name == "$modelname") {
      if (const QcToken* model = FirstWord(command, "a name")) project_.ModelName = model->Text;
    } else if (name == "$body") {
      const std::vector<const QcToken*> words = Words(command);
      if (words.size() < 2) {
        Problem(command.File, command.Name.Line, "$body needs a name and a file.", kStops);
      } else {
        project_.BodyParts.push_back({words[0]->Text, {static_cast<int>(project_.Bodies.size())}});
        AddBody(command, words[0]->Text, words[0]->Text, words[1]->Text, command.Name.Line);
      }
    } else if (name == "$bodygroup") {
      BodyGroup(command);
    } else if (name == "$sequence") {
      Sequence(command);
    } else {
      // Kept as written, and in force for the sequences that follow.
      if (name == "$rotate")
        if (const QcToken* degrees = FirstWord(command, "an angle"))
          if (const std::optional<double> value = ParseQcNumber(degrees->Text)) rotate_ = value;
      QcCommand kept{command.Name.Text, {}, command.File, command.Name.Line};
      for (QcToken& token : command.Tokens) kept.Tokens.push_back(std::move(token.Text));
      project_.Unknown.push_back(std::move(kept));
    }
  }

  const QcToken* FirstWord(const Command& command, const char* what) {
    const std::vector<const QcToken*> words = Words(command);
    if (!words.empty()) return words.front();
    Problem(command.File, command.Name.Line, command.Name.Text + " needs " + what + ".", kStops);
    return nullptr;
  }

  void Include(const Command& command) {
    const QcToken* name = FirstWord(command, "a file name");
    if (!name) return;
    const std::string& file = command.File;
    const int line = command.Name.Line;
    const std::string path = JoinPath(root_, name->Text);
    std::string found = FindPathIgnoringCase(path, &listed_);
    std::error_code ec;
    if (found.empty())
      return Problem(file, line, "The included file is not there: " + path, kStops);
    if (IsLinkLoop(found))
      return Problem(file, line, "The included path is a symbolic link loop: " + found, kStops);
    // Only plain files: a device or a pipe named here would never end.
    if (!fs::is_regular_file(found, ec))
      return Problem(file, line, "The included path is not a file: " + found, kStops);
    const std::string key = FileKey(found);
    for (const std::string& reading : nested_)
      if (reading == key)
        return Problem(file, line, "Include loop: " + found + " is already being read.", kStops);
    if (nested_.size() > kMaxIncludeDepth || includes_ >= kMaxIncludes)
      return Problem(file, line, "Too many includes: " + found + " is not read.", kGoesOn);
    ++includes_;
    const std::uintmax_t size = fs::file_size(found, ec);
    // A file bigger than what is left is not read at all: reading it would cost what the limit
    // is there to spare.
    if (!ec && size > bytesLeft_) return Full(file, line, BeyondLimit(BytesText(limits_.Bytes)));
    // An empty file has nothing to read, and files that tell no size (as some of the system's
    // own do) may never end.
    TFileBytes bytes;
    if (!ec && size > 0) {
      try {
        bytes = ReadFileBytes(found);
      } catch (const EDocumentError& e) {
        return Problem(file, line, e.what(), kStops);
      }
    }
    project_.Includes.push_back(found);
    nested_.push_back(key);
    Read(bytes.View(), found);
    nested_.pop_back();
    // Another program cut the file short meanwhile: what was read of it cannot be trusted.
    if (bytes.Changed()) Problem(file, line, ChangedWhileReadMessage(found), kStops);
  }

  void TextureFolder(const Command& command) {
    const QcToken* folder = FirstWord(command, "a folder");
    if (!folder) return;
    const std::string path = JoinPath(root_, folder->Text);
    const std::string found = FindPathIgnoringCase(path, &listed_);
    std::error_code ec;
    // The compiler needs the folder only for textures a model names, so none of this stops it.
    if (found.empty()) {
      Problem(command.File, command.Name.Line, "The texture folder is not there: " + path, kGoesOn);
    } else if (IsLinkLoop(found)) {
      Problem(command.File, command.Name.Line,
              "The texture folder is a symbolic link loop: " + found, kGoesOn);
    } else if (!fs::is_directory(found, ec)) {
      Problem(command.File, command.Name.Line, "$cdtexture names a file, not a folder: " + found,
              kGoesOn);
    }
    project_.TextureFolders.push_back(found.empty() ? path : found);
  }

  void BodyGroup(const Command& command) {
    const std::vector<const QcToken*> words = Words(command);
    if (words.empty())
      return Problem(command.File, command.Name.Line, "$bodygroup needs a name.", kStops);
    const std::string& group = words[0]->Text;
    QcBodyPart bodyPart{group, {}};
    // The submodels read so far make the part, also when a later line stops the compiler.
    const auto keepPart = [&] {
      if (!bodyPart.Submodels.empty()) project_.BodyParts.push_back(std::move(bodyPart));
    };
    int part = 0;  // blank parts count: they take a number of the group too
    for (size_t i = 1; i < words.size(); ++i) {
      const std::string word = LowerAscii(words[i]->Text);
      if (word == "blank") {
        ++part;
        bodyPart.Submodels.push_back(-1);
      } else if (word == "studio") {
        ++part;
        if (i + 1 == words.size()) {
          keepPart();
          return Problem(command.File, words[i]->Line, "studio needs a file.", kStops);
        }
        bodyPart.Submodels.push_back(static_cast<int>(project_.Bodies.size()));
        AddBody(command, group, group + " " + std::to_string(part), words[i + 1]->Text,
                words[i]->Line);
        ++i;
      }
    }
    keepPart();
  }

  // line: the command's, or the studio line's within a $bodygroup.
  void AddBody(const Command& command, const std::string& group, const std::string& name,
               const std::string& source, int line) {
    QcBody body{group, name, source, {}, false, command.File, line};
    const SmdFound found = ResolveSmd(source, body.Path);
    body.Exists = found == SmdFound::File;
    if (!body.Exists) MissingSmd(command, name, line, body.Path, found);
    project_.Bodies.push_back(std::move(body));
  }

  void Sequence(const Command& command) {
    QcSequence sequence;
    sequence.File = command.File;
    sequence.Line = command.Name.Line;
    const auto complain = [&](int line, std::string message) {
      Problem(command.File, line, std::move(message), kGoesOn);
    };
    if (!ReadSequenceTokens(command.Tokens, sequence, complain))
      return Problem(command.File, command.Name.Line, "$sequence needs a name.", kStops);
    if (sequence.Sources.empty())
      Problem(command.File, command.Name.Line,
              "$sequence " + Quoted(sequence.Name) + " names no SMD file.", kStops);
    for (const std::string& source : sequence.Sources) {
      std::string path;
      const SmdFound found = ResolveSmd(source, path);
      sequence.Paths.push_back(path);
      sequence.Exists.push_back(found == SmdFound::File);
      if (found != SmdFound::File)
        MissingSmd(command, sequence.Name, command.Name.Line, path, found);
    }
    sequence.ScriptRotate = rotate_;
    // What was found wrong while the command was read is about this sequence.
    const int index = static_cast<int>(project_.Sequences.size());
    for (size_t p = commandProblems_; p < project_.Problems.size(); ++p)
      project_.Problems[p].Sequence = index;
    project_.Sequences.push_back(std::move(sequence));
  }

  void MissingSmd(const Command& command, const std::string& name, int line,
                  const std::string& path, SmdFound found) {
    const std::string what = LowerAscii(command.Name.Text) + " " + Quoted(name);
    Problem(command.File, line,
            found == SmdFound::Folder ? what + " names a folder, not an SMD file: " + path
                                      : what + ": the SMD file is not there: " + path,
            kStops, true);
  }

  // The SMD a script names: relative to the $cd folder in force, ".smd" added to a name without
  // an extension (and tried after one that does not name a file). path is the file found, else
  // the first folder found, else the name with ".smd" added.
  SmdFound ResolveSmd(const std::string& source, std::string& path) const {
    const std::string written = JoinPath(cd_, source);
    std::vector<std::string> tries = {written + ".smd"};
    if (fs::path(written).filename().string().find('.') != std::string::npos)
      tries.insert(tries.begin(), written);
    std::error_code ec;
    std::string folder;
    for (const std::string& candidate : tries) {
      const std::string found = FindPathIgnoringCase(candidate, &listed_);
      if (found.empty()) continue;
      if (fs::is_regular_file(found, ec)) {
        path = found;
        return SmdFound::File;
      }
      if (folder.empty() && fs::is_directory(found, ec)) folder = found;
    }
    path = folder.empty() ? tries.front() : folder;
    return folder.empty() ? SmdFound::Nothing : SmdFound::Folder;
  }

  QcProject& project_;
  QcReading reading_;
  QcLimits limits_;
  std::string root_;  // the opened script's folder: every path of every file is relative to it
  std::string cd_;
  std::optional<double> rotate_;     // the last $rotate
  std::vector<std::string> nested_;  // the scripts being read, outermost first
  size_t includes_ = 0;
  size_t dropped_ = 0;
  size_t commandProblems_ = 0;  // the first problem found since the command being read began
  size_t bytesLeft_;
  int linesLeft_;
  bool full_ = false;            // the script has expanded as far as it may
  mutable TFolderNames listed_;  // folders listed for names in another letter case
};

}  // namespace

namespace {

QcProject Parse(std::string_view text, const std::string& path, QcReading reading,
                const QcLimits& limits = {}) {
  QcProject project;
  project.Path = AbsolutePath(path);
  QcParser parser(project, reading, limits);
  parser.Read(text, project.Path);
  parser.Finish();
  return project;
}

}  // namespace

QcProject ParseQcText(std::string_view text, const std::string& path, const QcLimits& limits) {
  return Parse(text, path, QcReading::Whole, limits);
}

QcProject ReadQcFile(const std::string& path) {
  TFileBytes bytes;
  try {
    bytes = ReadFileBytes(path);
  } catch (const EDocumentError& e) {
    QcProject project;
    project.Path = AbsolutePath(path);
    project.Problems.push_back({project.Path, 0, e.what(), kStops});
    return project;
  }
  QcProject project = ParseQcText(bytes.View(), path);
  if (bytes.Changed())
    project.Problems.push_back({project.Path, 0, ChangedWhileReadMessage(path), kStops});
  return project;
}

std::vector<std::string> ReadQcTextureFolders(const std::string& path) {
  try {
    const TFileBytes bytes = ReadFileBytes(path);
    return UseFileBytes(bytes, [&](std::string_view text) {
      return Parse(text, path, QcReading::TextureFolders).TextureFolders;
    });
  } catch (const EDocumentError&) {
    return {};
  }
}

bool IsQcPath(std::string_view path) {
  return path.size() >= 3 && LowerAscii(path.substr(path.size() - 3)) == ".qc";
}
