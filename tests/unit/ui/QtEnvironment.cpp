// Widgets need an application object; the tests run without a display.
#include <QApplication>

#include <gtest/gtest.h>

namespace {
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Has to come before the QApplication, which picks its platform plugin when it is
        // constructed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = new QApplication(argc_, argv_);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    // QApplication takes argc by reference and needs argc and argv for its whole life, so they are
    // members and not locals.
    int argc_ = 1;
    char name_[16] = "zen_ui_tests";
    char* argv_[2] = {name_, nullptr};
    QApplication* app_ = nullptr;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);
}  // namespace
