// The texts of the four Help menu windows.
#pragma once

namespace lurvex {

extern const char* const gettingstartedtext;  // Form13
extern const char* const helptopicstext;      // Form8
extern const char* const basichelptext;       // Form18
extern const char* const abouttext;           // Form10

}  // namespace lurvex
