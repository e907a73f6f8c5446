#include "programmer/app/buffer_note.h"

#include <algorithm>

namespace brennik {

void TBufferNote::Take(const Subject& subject)
{
    active_ = true;
    set_ = subject.Set;
    fileName_ = subject.FileName;
    code_.assign(subject.Code.begin(), subject.Code.end());
    data_.assign(subject.Data.begin(), subject.Data.end());
}

bool TBufferNote::Holds(const Subject& now) const
{
    return active_ && now.Set == set_ && now.FileName == fileName_ && std::ranges::equal(now.Code, code_) &&
           std::ranges::equal(now.Data, data_);
}

}  // namespace brennik
