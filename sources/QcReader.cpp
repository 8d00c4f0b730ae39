#include "sources/QcReader.h"

#include <filesystem>
#include <optional>

#include "document/Errors.h"
#include "document/FileIO.h"
#include "sources/FileNames.h"
#include "sources/QcSequenceOptions.h"
#include "sources/QcTokens.h"

namespace fs = std::filesystem;

namespace {

// A script of garbage must not bury the first problems under a million more.
constexpr size_t kMaxProblems = 100;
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

class QcParser {
 public:
  explicit QcParser(QcProject& project)
      : project_(project), root_(fs::path(project.Path).parent_path().string()), cd_(root_) {
    reading_.push_back(FileKey(project.Path));
  }

  void Read(std::string_view text, const std::string& file) {
    text = text.substr(0, text.find('\0'));  // a NUL ends the text, as it ends an SMD
    QcTokenizer tokens(
        text, [&](int line, std::string message) { Problem(file, line, std::move(message)); });
    std::optional<Command> command;
    std::vector<int> open;  // the lines of the command's braces not closed yet
    bool stray = false;
    const auto finish = [&] {
      if (!command) return;
      if (!open.empty()) Problem(file, open.front(), "This \"{\" is never closed.");
      open.clear();
      Dispatch(*command);
      command.reset();
    };
    for (QcToken token; tokens.Next(token);) {
      if (token.Kind == QcTokenKind::Word && token.Text.starts_with('$')) {
        finish();
        command = Command{std::move(token), {}, file};
        stray = false;
      } else if (!command) {
        if (!stray) Problem(file, token.Line, "Text outside any command: " + Quoted(token.Text));
        stray = true;
      } else if (token.Kind == QcTokenKind::Close && open.empty()) {
        Problem(file, token.Line, "This \"}\" closes no block.");
      } else {
        if (token.Kind == QcTokenKind::Open) open.push_back(token.Line);
        if (token.Kind == QcTokenKind::Close) open.pop_back();
        command->Tokens.push_back(std::move(token));
      }
    }
    finish();
  }

  void Problem(const std::string& file, int line, std::string message) {
    if (project_.Problems.size() < kMaxProblems) {
      project_.Problems.push_back({file, line, std::move(message)});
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
  void Dispatch(Command& command) {
    const std::string name = LowerAscii(command.Name.Text);
    if (name == "$include") {
      Include(command);
    } else if (name == "$cd") {
      if (const QcToken* folder = FirstWord(command, "a folder")) {
        const std::string path = JoinPath(root_, folder->Text);
        const std::string found = FindPathIgnoringCase(path, &listed_);
        cd_ = found.empty() ? path : found;
        project_.CdFolders.push_back(cd_);
      }
    } else if (name == "$cdtexture") {
      TextureFolder(command);
    } else if (name == "$modelname") {
      if (const QcToken* model = FirstWord(command, "a name")) project_.ModelName = model->Text;
    } else if (name == "$body") {
      const std::vector<const QcToken*> words = Words(command);
      if (words.size() < 2) {
        Problem(command.File, command.Name.Line, "$body needs a name and a file.");
      } else {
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
    Problem(command.File, command.Name.Line, command.Name.Text + " needs " + what + ".");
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
    if (found.empty()) return Problem(file, line, "The included file is not there: " + path);
    // Only plain files: a device or a pipe named here would never end.
    if (!fs::is_regular_file(found, ec))
      return Problem(file, line, "The included path is not a file: " + found);
    const std::string key = FileKey(found);
    for (const std::string& reading : reading_)
      if (reading == key)
        return Problem(file, line, "Include loop: " + found + " is already being read.");
    if (reading_.size() > kMaxIncludeDepth || includes_ >= kMaxIncludes)
      return Problem(file, line, "Too many includes: " + found + " is not read.");
    ++includes_;
    // An empty file has nothing to read, and files that tell no size (as some of the system's
    // own do) may never end.
    TFileBytes bytes;
    if (const std::uintmax_t size = fs::file_size(found, ec); !ec && size > 0) {
      try {
        bytes = ReadFileBytes(found);
      } catch (const EDocumentError& e) {
        return Problem(file, line, e.what());
      }
    }
    project_.Includes.push_back(found);
    reading_.push_back(key);
    Read(bytes.View(), found);
    reading_.pop_back();
  }

  void TextureFolder(const Command& command) {
    const QcToken* folder = FirstWord(command, "a folder");
    if (!folder) return;
    const std::string path = JoinPath(root_, folder->Text);
    const std::string found = FindPathIgnoringCase(path, &listed_);
    std::error_code ec;
    if (found.empty()) {
      Problem(command.File, command.Name.Line, "The texture folder is not there: " + path);
    } else if (!fs::is_directory(found, ec)) {
      Problem(command.File, command.Name.Line, "$cdtexture names a file, not a folder: " + found);
    }
    project_.TextureFolders.push_back(found.empty() ? path : found);
  }

  void BodyGroup(const Command& command) {
    const std::vector<const QcToken*> words = Words(command);
    if (words.empty()) return Problem(command.File, command.Name.Line, "$bodygroup needs a name.");
    const std::string& group = words[0]->Text;
    int part = 0;  // blank parts count: they take a number of the group too
    for (size_t i = 1; i < words.size(); ++i) {
      const std::string word = LowerAscii(words[i]->Text);
      if (word == "blank") {
        ++part;
      } else if (word == "studio") {
        ++part;
        if (i + 1 == words.size())
          return Problem(command.File, words[i]->Line, "studio needs a file.");
        AddBody(command, group, group + " " + std::to_string(part), words[i + 1]->Text,
                words[i]->Line);
        ++i;
      }
    }
  }

  // line: the command's, or the studio line's within a $bodygroup.
  void AddBody(const Command& command, const std::string& group, const std::string& name,
               const std::string& source, int line) {
    QcBody body{group, name, source, {}, false, command.File, line};
    body.Path = ResolveSmd(source, body.Exists);
    if (!body.Exists) MissingSmd(command, name, line, body.Path);
    project_.Bodies.push_back(std::move(body));
  }

  void Sequence(const Command& command) {
    QcSequence sequence;
    sequence.File = command.File;
    sequence.Line = command.Name.Line;
    if (!ReadSequenceTokens(command.Tokens, sequence))
      return Problem(command.File, command.Name.Line, "$sequence needs a name.");
    if (sequence.Sources.empty())
      Problem(command.File, command.Name.Line,
              "$sequence " + Quoted(sequence.Name) + " names no SMD file.");
    for (const std::string& source : sequence.Sources) {
      bool exists = false;
      sequence.Paths.push_back(ResolveSmd(source, exists));
      sequence.Exists.push_back(exists);
      if (!exists) MissingSmd(command, sequence.Name, command.Name.Line, sequence.Paths.back());
    }
    sequence.ScriptRotate = rotate_;
    project_.Sequences.push_back(std::move(sequence));
  }

  void MissingSmd(const Command& command, const std::string& name, int line,
                  const std::string& path) {
    Problem(command.File, line,
            LowerAscii(command.Name.Text) + " " + Quoted(name) +
                ": the SMD file is not there: " + path);
  }

  // The SMD a script names: relative to the $cd folder in force, ".smd" added to a name without
  // an extension (and tried after one that does not name a file).
  std::string ResolveSmd(const std::string& source, bool& exists) const {
    const std::string path = JoinPath(cd_, source);
    std::vector<std::string> tries = {path + ".smd"};
    if (fs::path(path).filename().string().find('.') != std::string::npos)
      tries.insert(tries.begin(), path);
    std::error_code ec;
    for (const std::string& candidate : tries) {
      const std::string found = FindPathIgnoringCase(candidate, &listed_);
      if (!found.empty() && fs::is_regular_file(found, ec)) {
        exists = true;
        return found;
      }
    }
    exists = false;
    return tries.front();
  }

  QcProject& project_;
  std::string root_;  // the opened script's folder: every path of every file is relative to it
  std::string cd_;
  std::optional<double> rotate_;  // the last $rotate
  std::vector<std::string> reading_;  // the scripts being read, outermost first
  size_t includes_ = 0;
  size_t dropped_ = 0;
  mutable TFolderNames listed_;  // folders listed for names in another letter case
};

}  // namespace

QcProject ParseQcText(std::string_view text, const std::string& path) {
  QcProject project;
  project.Path = AbsolutePath(path);
  QcParser parser(project);
  parser.Read(text, project.Path);
  parser.Finish();
  return project;
}

QcProject ReadQcFile(const std::string& path) {
  TFileBytes bytes;
  try {
    bytes = ReadFileBytes(path);
  } catch (const EDocumentError& e) {
    QcProject project;
    project.Path = AbsolutePath(path);
    project.Problems.push_back({project.Path, 0, e.what()});
    return project;
  }
  return ParseQcText(bytes.View(), path);
}

bool IsQcPath(std::string_view path) {
  return path.size() >= 3 && LowerAscii(path.substr(path.size() - 3)) == ".qc";
}
