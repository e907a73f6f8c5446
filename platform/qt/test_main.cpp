#include "platform/qt/gui_test_main.h"

int main(int argc, char** argv) { return platform::test::RunGuiTests(argc, argv); }
