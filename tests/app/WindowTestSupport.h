#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Unit1.h"
#include "testsupport/ScriptedDialogs.h"

// A bone of a generated model: its name, parent index (-1 for a root), position and rotation.
struct BoneSpec {
  std::string name;
  int parent;
  float x = 0, y = 0, z = 0, rx = 0, ry = 0, rz = 0;
};

// Reference SMD text of the bones with frameCount frames (frame f moves the root by f along x)
// and one untextured triangle per bone; withTriangles false gives an animation file.
inline std::string ModelText(const std::vector<BoneSpec>& bones, int frameCount = 1,
                             bool withTriangles = true) {
  std::string text = "version 1\nnodes\n";
  for (size_t i = 0; i < bones.size(); ++i)
    text += "  " + std::to_string(i) + " \"" + bones[i].name + "\" " +
            std::to_string(bones[i].parent) + "\n";
  text += "end\nskeleton\n";
  char line[256];
  for (int f = 0; f < frameCount; ++f) {
    text += "time " + std::to_string(f) + "\n";
    for (size_t i = 0; i < bones.size(); ++i) {
      const BoneSpec& b = bones[i];
      std::snprintf(line, sizeof line, "  %zu %f %f %f %f %f %f\n", i, b.x + (i == 0 ? f : 0.0f),
                    b.y, b.z, b.rx, b.ry, b.rz);
      text += line;
    }
  }
  text += "end\n";
  if (withTriangles) {
    text += "triangles\n";
    for (size_t i = 0; i < bones.size(); ++i) {
      text += "null.bmp\n";
      for (int c = 0; c < 3; ++c) {
        std::snprintf(line, sizeof line, "  %zu %d %d %d 0 0 1 0 0\n", i, c == 1, c == 2, 0);
        text += line;
      }
    }
    text += "end\n";
  }
  return text;
}

// A 60 x 60 untextured board in the file's y-z plane through the root, facing the camera of a
// view reset; each joint is a child of the root, `x` units towards that camera (behind the
// board when negative).
inline std::string BoardModel(const std::vector<std::pair<std::string, int>>& joints = {}) {
  std::string text = "version 1\nnodes\n  0 \"root\" -1\n";
  for (size_t k = 0; k < joints.size(); ++k)
    text += "  " + std::to_string(k + 1) + " \"" + joints[k].first + "\" 0\n";
  text += "end\nskeleton\ntime 0\n  0 0 0 0 0 0 0\n";
  for (size_t k = 0; k < joints.size(); ++k)
    text += "  " + std::to_string(k + 1) + " " + std::to_string(joints[k].second) + " 0 0 0 0 0\n";
  text += "end\ntriangles\n";
  const char* corners[] = {"-30 -30", "30 -30", "30 30", "-30 -30", "30 30", "-30 30"};
  for (int t = 0; t < 2; ++t) {
    text += "null.bmp\n";
    for (int c = 0; c < 3; ++c) text += std::string("  0 0 ") + corners[t * 3 + c] + " 1 0 0 0 0\n";
  }
  return text + "end\n";
}

// A fresh folder for one test, removed at the end.
class TempFolder {
 public:
  // Tests run in parallel processes, so the folder carries the process id.
  explicit TempFolder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() /
              ("rigmora-window-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // Writes text to a file of this folder and returns its path.
  QString Write(const std::string& fileName, const std::string& text) const {
    QFile file(QString::fromStdString((path_ / fileName).string()));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
    return file.fileName();
  }
  QString Path(const std::string& fileName) const {
    return QString::fromStdString((path_ / fileName).string());
  }

 private:
  std::filesystem::path path_;
};

// A window with scripted dialogs, shown so its viewport has a GL context.
struct WindowFixture : ::testing::Test {
  void SetUp() override {
    auto scripted = std::make_unique<ScriptedDialogs>();
    dialogs = scripted.get();
    window = std::make_unique<TForm1>();
    window->SetDialogs(std::move(scripted));
    // Each test starts from the first-run settings and keeps what it saves to itself.
    window->SettingsFile = settings.Path("rigmora.INI");
  }
  void TearDown() override { window.reset(); }

  // Opens path through File > Open with the dialog answering it.
  void Open(const QString& path) {
    dialogs->NextFile(path);
    window->OpenFile1Click();
  }

  // The document's frames and the frame list's lines, as the user sees them.
  TSkeletonFrameList& Frames() { return window->Actor1.Skeleton.Frames; }
  QStringList FrameLines() const {
    QStringList lines;
    for (int i = 0; i < window->ListBox1->count(); ++i) lines << window->ListBox1->item(i)->text();
    return lines;
  }

  TempFolder settings{"settings"};
  std::unique_ptr<TForm1> window;
  ScriptedDialogs* dialogs = nullptr;
};
