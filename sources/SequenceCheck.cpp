/*
 * Checks a read script against its SMD files without compiling. CheckSequences first reads every
 * reference model in script order, uniting the joints their vertices use into one skeleton keyed
 * by lower-case name. It then reads each sequence file against that skeleton and against the first
 * body's joint ids. Each file check records joints that bind, are dropped, are lacking, change
 * parent or are numbered differently, and measures loop gaps and motion over the played frames.
 * CheckReportLines turns the resulting ProjectCheck into lines, each tagged with a sequence index
 * or -1 and whether it stops the compiler. Cancellation is checked before each file.
 */
#include "sources/SequenceCheck.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <unordered_map>

#include "document/Actor.h"
#include "sources/FileNames.h"
#include "sources/SequenceList.h"
#include "support/Errors.h"

namespace {

// Joints by their lower-case name, as the compiler binds them.
using NameIndex = std::unordered_map<std::string, int>;

NameIndex IndexByName(const std::vector<CheckedJoint>& joints) {
  NameIndex index;
  for (size_t i = 0; i < joints.size(); ++i)
    index.emplace(LowerAscii(joints[i].Name), static_cast<int>(i));
  return index;
}

const CheckedJoint* Find(const std::vector<CheckedJoint>& joints, const NameIndex& index,
                         const std::string& name) {
  // The pointer points into joints, so it holds only until joints next grows.
  const auto it = index.find(LowerAscii(name));
  return it == index.end() ? nullptr : &joints[it->second];
}

std::string ParentName(const TSkeletonBone& bone) {
  const TSkeletonBone* parent = bone.ParentBone();
  return parent ? parent->Name : std::string();
}

// Every joint of skeleton, by id (the order of an SMD's nodes block).
std::vector<CheckedJoint> JointsById(const TSkeleton& skeleton) {
  // Null entries of BonesById are skipped, so a joint's place in the result may differ from its
  // Id; callers index by Id.
  std::vector<CheckedJoint> joints;
  for (const TSkeletonBone* bone : skeleton.BonesById())
    if (bone) joints.push_back({bone->BoneId, bone->Name, ParentName(*bone)});
  return joints;
}

// The joints a body's vertices use, with every parent above them, by id.
std::vector<CheckedJoint> UsedJoints(const TGLActor& body) {
  // Marks each joint named by a vertex weight, ignoring ids out of range, then walks each marked
  // joint up its parents. A walk stops at a parent already marked, because that parent's ancestors
  // are already marked or will be when the loop reaches it.
  const std::vector<const TSkeletonBone*> byId = body.Skeleton.BonesById();
  std::vector<bool> used(byId.size(), false);
  for (const auto& mesh : body.MeshObjects)
    for (const TVertexBoneWeight& weight : mesh->VertexBones)
      if (weight.BoneID >= 0 && static_cast<size_t>(weight.BoneID) < used.size())
        used[weight.BoneID] = true;
  for (size_t id = 0; id < byId.size(); ++id) {
    if (!used[id] || !byId[id]) continue;
    for (const TSkeletonBone* parent = byId[id]->ParentBone(); parent && !used[parent->BoneId];
         parent = parent->ParentBone())
      used[parent->BoneId] = true;
  }
  std::vector<CheckedJoint> joints;
  for (size_t id = 0; id < byId.size(); ++id)
    if (used[id] && byId[id])
      joints.push_back({byId[id]->BoneId, byId[id]->Name, ParentName(*byId[id])});
  return joints;
}

void ThrowIfCancelled(const CheckSettings& settings) {
  if (settings.Cancel && settings.Cancel->load()) throw EReadCancelled();
}

void PrepareRead(TGLActor& actor, const std::string& path, const CheckSettings& settings) {
  // Each read gets the file's own folder and the settings' tolerance and cancel flag before
  // LoadFile or AddFile.
  actor.Reading.Folder = std::filesystem::path(path).parent_path().string();
  actor.Reading.Tolerant = settings.Tolerant;
  actor.Reading.Cancel = settings.Cancel;
}

// Runs a read: the reader's message when it refuses the file, empty when it read it. A cancel
// passes on.
template <class Read>
std::string RefusalOf(Read&& read) {
  // Any exception other than these two leaves unchanged.
  try {
    read();
  } catch (const EReadCancelled&) {
    throw;
  } catch (const EDocumentError& e) {
    return e.what();
  }
  return {};
}

// The compiler's skeleton in the making: bodies' joints united by name.
struct ModelSkeleton {
  std::vector<CheckedJoint> Joints;
  NameIndex ByName;
};

std::string ParentText(const std::string& parent) {
  return parent.empty() ? "is a root" : "has parent \"" + parent + "\"";
}

// The compiler's complaint about change; model names where the joint's first parent came from.
std::string ParentChangeText(const ParentChange& change, const std::string& model) {
  // When both parents are named, the earlier one is shown bare. For example: "illegal parent bone
  // replacement: "hand" has parent "arm" here, "spine" in the model". When either joint is a root,
  // the full phrase is used.
  std::string before = ParentText(change.ModelParent);
  if (!change.FileParent.empty() && !change.ModelParent.empty())
    before = "\"" + change.ModelParent + "\"";
  return "illegal parent bone replacement: \"" + change.Joint + "\" " +
         ParentText(change.FileParent) + " here, " + before + " in " + model;
}

bool IsFolder(const std::string& path) {
  // The error_code overload gives false for an unreadable path instead of throwing.
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

std::string FolderText(const std::string& path) {
  return "names a folder, not an SMD file: " + path;
}

void ReadBody(const QcBody& body, bool first, const CheckSettings& settings, ModelSkeleton& model,
              ProjectCheck& check) {
  // A missing or refused body adds no joints. Later bodies then bind against whatever the readable
  // ones gave.
  if (!body.Exists) {
    check.BodyProblems.push_back(
        {body.Source, body.Path, IsFolder(body.Path) ? FolderText(body.Path) : "missing file"});
    return;
  }
  TGLActor actor;
  PrepareRead(actor, body.Path, settings);
  if (const std::string refusal = RefusalOf([&] { actor.LoadFile(body.Path); }); !refusal.empty()) {
    check.BodyProblems.push_back({body.Source, body.Path, "cannot be read: " + refusal});
    return;
  }
  // first means Bodies[0]: if that body is missing or refused, FirstBodyJoints stays empty and no
  // file is found renumbered.
  if (first) check.FirstBodyJoints = JointsById(actor.Skeleton);
  for (CheckedJoint& joint : UsedJoints(actor)) {
    const CheckedJoint* known = Find(model.Joints, model.ByName, joint.Name);
    if (!known) {
      model.ByName.emplace(LowerAscii(joint.Name), static_cast<int>(model.Joints.size()));
      model.Joints.push_back(std::move(joint));
    } else if (!SameTextIgnoringCase(known->Parent, joint.Parent)) {
      check.BodyProblems.push_back({body.Source, body.Path,
                                    ParentChangeText({joint.Name, joint.Parent, known->Parent},
                                                     "an earlier reference model")});
    }
  }
}

SequenceFileCheck CheckFile(const QcSequence& sequence, size_t file,
                            const CompiledSequence& compiled, const ModelSkeleton& model,
                            const NameIndex& firstBody, const ProjectCheck& project,
                            const CheckSettings& settings) {
  SequenceFileCheck check;
  check.Source = sequence.Sources[file];
  // Paths and Exists may be shorter than Sources; a file past them gets an empty path and counts
  // as missing.
  check.Path = file < sequence.Paths.size() ? sequence.Paths[file] : std::string();
  check.Exists = file < sequence.Exists.size() && sequence.Exists[file];
  if (!check.Exists) {
    check.Folder = IsFolder(check.Path);
    return check;
  }
  // Read with the file's own skeleton: an empty mesh lets an animation in, and with no bones yet
  // the reader takes the file's nodes.
  TGLActor actor;
  actor.MeshObjects.push_back(std::make_unique<TSkeletonMeshObject>());
  PrepareRead(actor, check.Path, settings);
  check.ReadError = RefusalOf([&] { actor.AddFile(check.Path); });
  if (!check.ReadError.empty()) return check;
  const TSkeleton& skeleton = actor.Skeleton;
  const std::vector<CheckedJoint> joints = JointsById(skeleton);
  // Sized by the skeleton's entry count and filled by id; an id with no bone keeps an empty name,
  // which JointName shows as "joint N".
  check.JointNames.assign(static_cast<size_t>(skeleton.EntryCount()), std::string());
  for (const CheckedJoint& joint : joints) check.JointNames[joint.Id] = joint.Name;

  // Binding by name. Without a model (no body could be read) there is nothing to bind to, and
  // every joint counts for the loop and the motion.
  const bool haveModel = !model.Joints.empty();
  // All true when there is no model, so the loop gap and the motion count every joint.
  std::vector<bool> bound(check.JointNames.size(), !haveModel);
  NameIndex inFile;
  // Adding by id puts a joint's values on whatever joint of the opened model its id names: a
  // joint found there under another id, or whose id names another joint there, is garbled.
  std::unordered_map<int, const std::string*> firstBodyById;
  for (const CheckedJoint& joint : project.FirstBodyJoints)
    firstBodyById.emplace(joint.Id, &joint.Name);
  for (const CheckedJoint& joint : joints) {
    inFile.emplace(LowerAscii(joint.Name), joint.Id);
    const auto sameName = firstBody.find(LowerAscii(joint.Name));
    const auto atId = firstBodyById.find(joint.Id);
    // Renumbered when the name sits under another id in the first body, or when its id holds
    // another name there. For example, "pelvis" at id 1 here but at id 0 in the first body.
    if ((sameName != firstBody.end() && project.FirstBodyJoints[sameName->second].Id != joint.Id) ||
        (atId != firstBodyById.end() && !SameTextIgnoringCase(*atId->second, joint.Name)))
      check.Renumbered.push_back(joint.Name);
    // Without a model nothing is dropped, and the lacking check below finds nothing, since
    // model.Joints is empty.
    if (!haveModel) continue;
    const CheckedJoint* modelJoint = Find(model.Joints, model.ByName, joint.Name);
    if (!modelJoint) {
      check.Dropped.push_back(joint.Name);
      continue;
    }
    bound[joint.Id] = true;
    ++check.Bound;
    if (!SameTextIgnoringCase(joint.Parent, modelJoint->Parent))
      check.ParentsDiffer.push_back({joint.Name, joint.Parent, modelJoint->Parent});
  }
  for (const CheckedJoint& joint : model.Joints)
    if (!inFile.count(LowerAscii(joint.Name))) check.Lacking.push_back(joint.Name);

  const int count = skeleton.Frames.Count();
  // A file with no frames keeps Frames at 0 and gets no loop or motion measure.
  if (count == 0) return check;
  const auto [first, last] = PlayedRange(sequence, count);
  // Inclusive count: a played range of 0 to 29 gives 30.
  check.Frames = last - first + 1;
  if (compiled.Loop) {
    // Joints that do not bind are dropped or given the reference pose: neither can jump.
    const TSkeletonFrame& start = skeleton.Frames[first];
    // end is a copy: giving each unbound entry the start's values removes its gap without touching
    // the skeleton.
    TSkeletonFrame end = skeleton.Frames[last];
    for (size_t entry = 0; entry < bound.size(); ++entry) {
      if (bound[entry]) continue;
      if (entry < end.Position.size() && entry < start.Position.size())
        end.Position[entry] = start.Position[entry];
      if (entry < end.Rotation.size() && entry < start.Rotation.size())
        end.Rotation[entry] = start.Rotation[entry];
    }
    check.Loop = MeasureLoopGap(start, end, compiled.Extract);
  }
  if (compiled.Extract.Any()) {
    std::vector<int> roots = RootEntries(skeleton);
    // Motion is measured only on root entries that bind, since a dropped root carries nothing into
    // the model.
    std::erase_if(roots,
                  [&](int id) { return id < 0 || size_t(id) >= bound.size() || !bound[id]; });
    check.Motion =
        LinearMotion(skeleton.Frames[first], skeleton.Frames[last], roots, compiled.Extract);
  }
  return check;
}

// ---- the report ----

bool AnyStops(const std::vector<QcProblem>& problems) {
  return std::any_of(problems.begin(), problems.end(),
                     [](const QcProblem& problem) { return problem.Stops; });
}

// The script's problems that stop the compiler, its sequences' included.
size_t StoppingScriptProblems(const ProjectCheck& check) {
  const auto stopping = [](const std::vector<QcProblem>& problems) {
    return static_cast<size_t>(std::count_if(problems.begin(), problems.end(),
                                             [](const QcProblem& p) { return p.Stops; }));
  };
  size_t count = stopping(check.ScriptProblems);
  for (const SequenceCheck& sequence : check.Sequences) count += stopping(sequence.Problems);
  return count;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

std::string Counted(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A file as the script names it, with the ".smd" the compiler adds when the script leaves it out.
std::string ShownName(const std::string& source, const std::string& path) {
  // Example: source "walk" with path ending "walk.smd" shows "walk.smd"; a source "walk.SMD" stays
  // as written.
  const auto endsInSmd = [](const std::string& name) {
    return name.size() >= 4 && LowerAscii(name.substr(name.size() - 4)) == ".smd";
  };
  return endsInSmd(path) && !endsInSmd(source) ? source + ".smd" : source;
}

std::string JointName(const SequenceFileCheck& file, int id) {
  return id >= 0 && static_cast<size_t>(id) < file.JointNames.size() && !file.JointNames[id].empty()
             ? file.JointNames[id]
             : "joint " + std::to_string(id);
}

std::string LoopText(const SequenceFileCheck& file) {
  // Called only for a loop that jumps. Each part is added only past its own tolerance: position to
  // 2 decimals, rotation to 1.
  const LoopGap& gap = *file.Loop;
  std::string where;
  if (gap.Position > kLoopPositionTolerance)
    where = DecimalText(gap.Position, 2) + " units at " + JointName(file, gap.PositionJoint);
  if (gap.Degrees > kLoopRotationToleranceDegrees)
    where += (where.empty() ? "" : ", ") + DecimalText(gap.Degrees, 1) + "\u00B0 at " +
             JointName(file, gap.RotationJoint);
  return "the loop will jump (" + where + ")";
}

std::string HeaderText(const SequenceCheck& sequence) {
  std::string details;
  auto add = [&](const std::string& part) { details += (details.empty() ? "" : ", ") + part; };
  if (sequence.Files.size() > 1)
    add("blend of " + std::to_string(sequence.Files.size()) + " files");
  // Frame and joint counts come from the first file that exists and reads; a blend's other files
  // are not summed here.
  for (const SequenceFileCheck& file : sequence.Files)
    if (file.Exists && file.ReadError.empty()) {
      add(Counted(file.Frames, "frame", "frames"));
      // Only where binding by name changes what adding by id would give: else it says nothing.
      if (!file.Renumbered.empty() || !file.Lacking.empty() || !file.Dropped.empty())
        add(Counted(static_cast<size_t>(file.Bound), "joint", "joints") + " bound by name");
      break;
    }
  add(FpsText(sequence.Compiled.Fps));
  if (sequence.Compiled.Loop) add("loop");
  for (const std::string& flag : sequence.MotionFlags) add(flag);
  return sequence.Name + " (" + details + ")";
}

void AddFileLines(const SequenceCheck& sequence, const SequenceFileCheck& file,
                  std::vector<CheckLine>& lines) {
  const std::string name = ShownName(file.Source, file.Path);
  // The file name prefixes lines only for a blend, where several files share one header.
  const std::string prefix = sequence.Files.size() > 1 ? name + ": " : "";
  auto add = [&](const std::string& text, bool stops = false) {
    lines.push_back({sequence.Index, "  " + text, stops});
  };
  // Folder is checked before Exists because a folder also has Exists false; each of these three
  // cases gives one stopping line and nothing more.
  if (file.Folder) return add(prefix + FolderText(file.Path), true);
  if (!file.Exists) return add("missing file: " + name, true);
  if (!file.ReadError.empty()) return add(prefix + "cannot be read: " + file.ReadError, true);
  if (sequence.Compiled.Extract.Any())
    add(prefix + MotionText(file.Motion, sequence.Compiled.Extract));
  if (file.Loop && file.Loop->Jumps()) add(prefix + LoopText(file));
  if (!file.Lacking.empty())
    add(prefix + "lacks " + Counted(file.Lacking.size(), "joint", "joints") +
        " the model has (given the reference pose): " + Joined(file.Lacking));
  if (!file.Dropped.empty())
    add(prefix + "has " + Counted(file.Dropped.size(), "joint", "joints") +
        " the model lacks (dropped): " + Joined(file.Dropped));
  for (const ParentChange& change : file.ParentsDiffer)
    add(prefix + ParentChangeText(change, "the model"), true);
  if (!file.Renumbered.empty())
    add(prefix + "joints numbered differently from the model's (Rigmora binds them by name): " +
        Joined(file.Renumbered));
}

// What the summary counts of a sequence.
struct SequenceKinds {
  bool Missing = false, Unreadable = false, ParentDiffers = false, Jumps = false,
       Renumbered = false, JointsDiffer = false, ScriptProblems = false;
  bool Clean() const {
    return !Missing && !Unreadable && !ParentDiffers && !Jumps && !Renumbered && !JointsDiffer &&
           !ScriptProblems;
  }
};

SequenceKinds KindsOf(const SequenceCheck& sequence) {
  SequenceKinds kinds;
  kinds.ScriptProblems = !sequence.Problems.empty();
  for (const SequenceFileCheck& file : sequence.Files) {
    // A folder counts as missing too, since its Exists is false.
    kinds.Missing |= !file.Exists;
    kinds.Unreadable |= file.Exists && !file.ReadError.empty();
    kinds.ParentDiffers |= !file.ParentsDiffer.empty();
    kinds.Jumps |= file.Loop && file.Loop->Jumps();
    kinds.Renumbered |= !file.Renumbered.empty();
    kinds.JointsDiffer |= !file.Lacking.empty() || !file.Dropped.empty();
  }
  return kinds;
}

std::string SummaryText(const ProjectCheck& check) {
  // A sequence can count under several headings, so only the clean count excludes the others and
  // the numbers need not add up.
  size_t clean = 0, jumps = 0, renumbered = 0, jointsDiffer = 0, missing = 0, unreadable = 0,
         parents = 0;
  for (const SequenceCheck& sequence : check.Sequences) {
    const SequenceKinds kinds = KindsOf(sequence);
    clean += kinds.Clean();
    jumps += kinds.Jumps;
    renumbered += kinds.Renumbered;
    jointsDiffer += kinds.JointsDiffer;
    missing += kinds.Missing;
    unreadable += kinds.Unreadable;
    parents += kinds.ParentDiffers;
  }
  return Counted(check.Sequences.size(), "sequence", "sequences") + ": " + std::to_string(clean) +
         (clean == 1 ? " binds" : " bind") + " cleanly, " + Counted(jumps, "loop", "loops") +
         " will jump, " + std::to_string(renumbered) + (renumbered == 1 ? " needs" : " need") +
         " binding by name, " + std::to_string(jointsDiffer) +
         (jointsDiffer == 1 ? " lacks or adds" : " lack or add") + " joints, " +
         std::to_string(missing) + " missing, " + std::to_string(unreadable) + " unreadable, " +
         std::to_string(parents) + " with illegal parent bone replacement.";
}

}  // namespace

bool SequenceCheck::StopsCompiler() const {
  return AnyStops(Problems) ||
         std::any_of(Files.begin(), Files.end(), [](const SequenceFileCheck& file) {
           // A jumping loop or differing joints do not stop the compiler here; a missing,
           // unreadable or reparenting file does.
           return !file.Exists || !file.ReadError.empty() || !file.ParentsDiffer.empty();
         });
}

bool ProjectCheck::StopsCompiler() const {
  // Every body problem counts, a parent change between reference models included.
  return !BodyProblems.empty() || AnyStops(ScriptProblems) ||
         std::any_of(Sequences.begin(), Sequences.end(),
                     [](const SequenceCheck& sequence) { return sequence.StopsCompiler(); });
}

ProjectCheck CheckSequences(const QcProject& project, const CheckSettings& settings) {
  ProjectCheck check;
  check.Script = project.Path;
  // Problems about SMD files are found again, and told, when the files are read below.
  for (const QcProblem& problem : project.Problems)
    if (!problem.AboutSmd && problem.Sequence < 0) check.ScriptProblems.push_back(problem);
  // Bodies plus every sequence file, so the last fileDone call reports done equal to total.
  int total = static_cast<int>(project.Bodies.size());
  for (const QcSequence& sequence : project.Sequences)
    total += static_cast<int>(sequence.Sources.size());
  int done = 0;
  auto fileDone = [&] {
    ++done;
    if (settings.Progress) settings.Progress(done, total);
  };

  ModelSkeleton model;
  // Bodies must be read before any sequence, since CheckFile binds against the model they build.
  for (size_t i = 0; i < project.Bodies.size(); ++i) {
    ThrowIfCancelled(settings);
    ReadBody(project.Bodies[i], i == 0, settings, model, check);
    fileDone();
  }
  check.ModelJoints = model.Joints;
  // Built only once all bodies are read, because FirstBodyJoints is filled while reading
  // Bodies[0].
  const NameIndex firstBody = IndexByName(check.FirstBodyJoints);

  for (size_t s = 0; s < project.Sequences.size(); ++s) {
    const QcSequence& sequence = project.Sequences[s];
    SequenceCheck& result = check.Sequences.emplace_back();
    result.Index = static_cast<int>(s);
    result.Name = sequence.Name;
    result.Compiled = CompiledOf(sequence);
    result.MotionFlags = sequence.Motion;
    for (const QcProblem& problem : project.Problems)
      if (!problem.AboutSmd && problem.Sequence == static_cast<int>(s))
        result.Problems.push_back(problem);
    for (size_t f = 0; f < sequence.Sources.size(); ++f) {
      ThrowIfCancelled(settings);
      result.Files.push_back(
          CheckFile(sequence, f, result.Compiled, model, firstBody, check, settings));
      fileDone();
    }
  }
  return check;
}

std::vector<CheckLine> CheckReportLines(const ProjectCheck& check) {
  std::vector<CheckLine> lines;
  // Only the file name goes on the first line; QcProblemText gets the full script path.
  const std::string script = std::filesystem::path(check.Script).filename().string();
  lines.push_back({-1,
                   script + ": the model has " +
                       Counted(check.ModelJoints.size(), "joint", "joints") +
                       " (those its vertices use, with their parents)",
                   false});
  for (const QcProblem& problem : check.ScriptProblems)
    lines.push_back({-1, QcProblemText(problem, check.Script), problem.Stops});
  for (const BodyProblem& problem : check.BodyProblems)
    lines.push_back(
        {-1, "reference model " + ShownName(problem.Source, problem.Path) + ": " + problem.Message,
         true});
  for (const SequenceCheck& sequence : check.Sequences) {
    lines.push_back({sequence.Index, HeaderText(sequence), false});
    for (const QcProblem& problem : sequence.Problems)
      lines.push_back({sequence.Index, "  " + QcProblemText(problem, check.Script), problem.Stops});
    for (const SequenceFileCheck& file : sequence.Files) AddFileLines(sequence, file, lines);
  }
  // The sequences' summary says nothing of the script itself: its problems that stop the
  // compiler are counted on a line of their own.
  if (const size_t stopping = StoppingScriptProblems(check); stopping > 0)
    lines.push_back({-1,
                     "The script has " + Counted(stopping, "problem", "problems") + " that " +
                         (stopping == 1 ? "stops" : "stop") + " the compiler.",
                     false});
  // The summary line always comes last.
  lines.push_back({-1, SummaryText(check), false});
  return lines;
}

std::string CheckReportText(const ProjectCheck& check) {
  std::string text;
  // Each line's text already carries its indent; the stops flag and sequence index are not
  // written.
  for (const CheckLine& line : CheckReportLines(check)) text += line.Text + "\n";
  return text;
}
