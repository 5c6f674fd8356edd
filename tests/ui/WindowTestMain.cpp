// Runs the window tests inside the program's application object, on the offscreen platform unless
// another one is asked for, with a private runtime folder.
#include "ui/CalvoraApplication.h"
#include <QByteArray>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    // Test discovery runs this binary without the test's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    std::string runtime = (std::filesystem::temp_directory_path() / "calvora-ui-XXXXXX").string();
    if (mkdtemp(runtime.data()) == nullptr) {
        return EXIT_FAILURE;
    }
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime));
    int result = EXIT_FAILURE;
    {
        CalvoraApplication application(argc, argv);
        testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    std::error_code ignored;
    std::filesystem::remove_all(runtime, ignored);
    return result;
}
