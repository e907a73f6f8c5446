// The words that name a message's kind where no box can show it (the lines a
// run without the window writes to standard error: "Brennik question: ...").
#pragma once

#include <string_view>

namespace brennik {

// kind: 0 information, 1 question, 2 warning, 3 error (anything else reads
// as error); language 0..6 as in lang.h (anything else: English).
std::string_view MessageKindWord(int kind, int language);

}  // namespace brennik
