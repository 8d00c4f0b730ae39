// One QApplication for a whole test program, created before its first test: widgets and
// viewports cannot exist without it. Every Qt test program compiles this file in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QStandardPaths>
#include <memory>

namespace {

class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Without any display the tests still run, on the offscreen platform.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    application_ = std::make_unique<QApplication>(argc_, argv_);
    QApplication::setApplicationName("Rigmora");
    // Tests never read or write the developer's own settings, and numbers read the same
    // whatever the machine's locale (tests that want another locale set it themselves).
    QStandardPaths::setTestModeEnabled(true);
    // A window made outside the fixtures would otherwise read what an earlier run saved.
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).removeRecursively();
    QLocale::setDefault(QLocale::c());
  }
  void TearDown() override { application_.reset(); }

 private:
  char name_[13] = "rigmora-test";
  char* argv_[2] = {name_, nullptr};
  int argc_ = 1;
  std::unique_ptr<QApplication> application_;
};

[[maybe_unused]] const ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace
