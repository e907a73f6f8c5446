/*
 * Keeps the recent-file list, newest first, in at most kMaxEntries entries of a path and its type
 * as decimal text. Add and MoveToTop reorder it in place, and Load and Save turn it into and out
 * of numbered File<i>/Index<i> settings through caller-given functions, so this file touches no
 * store itself.
 */
#include "programmer/app/recent_files.h"

#include <algorithm>

#include "programmer/app/settings.h"

namespace brennik {

void TRecentFiles::Add(const std::string& path, int type)
{
    // Removing the old copy first means a path already listed only moves up and never takes a
    // second slot or pushes another entry out.
    std::erase_if(entries_, [&](const Entry& e) { return e.Path == path; });
    // Trimming to kMaxEntries - 1 before inserting caps the list: a full list of 8 loses its
    // eighth entry and ends with 8 again.
    if (int(entries_.size()) >= kMaxEntries)
        entries_.erase(entries_.begin() + (kMaxEntries - 1), entries_.end());
    entries_.insert(entries_.begin(), Entry{path, std::to_string(type)});
}

void TRecentFiles::MoveToTop(int index)
{
    if (index <= 0 || index >= int(entries_.size()))
        return;
    // Rotating the first index + 1 entries brings entry index to the front and shifts those above
    // it down one, so with index 2 the order A B C D becomes C A B D.
    std::rotate(entries_.begin(), entries_.begin() + index, entries_.begin() + index + 1);
}

int TRecentFiles::TypeOf(const Entry& entry) { return ParseInteger(entry.Hint, 0); }

void TRecentFiles::Load(const SettingReader& read)
{
    entries_.clear();
    for (int i = 0; i < kMaxEntries; ++i) {
        std::string path = read("File" + std::to_string(i));
        if (path.empty())
            break;
        entries_.push_back(Entry{path, read("Index" + std::to_string(i))});
    }
}

void TRecentFiles::Save(const SettingWriter& write) const
{
    for (size_t i = 0; i < entries_.size(); ++i) {
        write("File" + std::to_string(i), entries_[i].Path);
        write("Index" + std::to_string(i), entries_[i].Hint);
    }
}

}  // namespace brennik
