// A note about what a buffer set holds (how far a cancelled read got), as
// the status bar shows it: it speaks of the set's words as they were when it
// was made, and of the set's file name then, so it holds only while the same
// set is shown with the same code and data words and the same name.  The
// configuration words do not count: the panel rewrites them on its own.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace brennik {

class TBufferNote {
public:
    // What the note speaks of.
    struct Subject {
        int Set = 0;
        std::string FileName;
        std::span<const uint16_t> Code, Data;
    };
    void Take(const Subject& subject);
    void Clear() { active_ = false; }
    bool Active() const { return active_; }
    // The note still speaks of what `now` holds.
    bool Holds(const Subject& now) const;

private:
    bool active_ = false;
    int set_ = 0;
    std::string fileName_;
    std::vector<uint16_t> code_, data_;
};

}  // namespace brennik
