// The brennik program: command line, application, main window, exit status.
// main() calls it; a test driver may pass a hook that runs after the
// window's creation and before its start-up (for instance to put a virtual
// bench on the ports).
#pragma once

#include <functional>

namespace brennik {

int RunBrennik(int argc, char** argv, const std::function<void()>& beforeStart = {});

}  // namespace brennik
