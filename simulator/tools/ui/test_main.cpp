#include "platform/qt/gui_test_main.h"

// Windows close in many tests; none of that may end a later dialog's loop.
int main(int argc, char** argv) { return platform::test::RunGuiTests(argc, argv, true); }
