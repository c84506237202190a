// One QApplication for the test program, set up as the window's own main() does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

#include "ui/startup.h"

namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // A settings folder of the tests' own: a user's choices (the odds of 摇卦) change nothing.
    if (config_.isValid()) {
      qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    }
    app_ = std::make_unique<QApplication>(argc_, argv_);
    orvane::ui::ConfigureApplication();
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[16] = "orvane-ui-test";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
  QTemporaryDir config_;
};

[[maybe_unused]] ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
