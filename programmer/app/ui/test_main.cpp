#include "platform/qt/focus_mark_style.h"
#include "platform/qt/gui_test_main.h"

// The windows are tested with the program's own style.
int main(int argc, char** argv) { return platform::test::RunGuiTests(argc, argv, false, platform::useFocusMarkStyle); }
