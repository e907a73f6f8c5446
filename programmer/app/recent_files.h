// The list of recently opened files, newest first, at most eight entries,
// each a path and its file type.  The two recent-file menus show it; the
// settings keep it as File0..File7 (paths) and Index0..Index7 (types).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace brennik {

class TRecentFiles {
public:
    static constexpr int kMaxEntries = 8;

    struct Entry {
        std::string Path;
        std::string Hint;  // the file type as decimal text
    };

    using SettingReader = std::function<std::string(const std::string& name)>;
    using SettingWriter = std::function<void(const std::string& name, const std::string& value)>;

    // Puts path at the top: an entry with the same path moves there (paths
    // are compared exactly, as the file system does), and the eighth entry
    // drops out when the list is full.
    void Add(const std::string& path, int type);
    // Moves the entry at index to the top, keeping its path and type.
    void MoveToTop(int index);

    const std::vector<Entry>& Entries() const { return entries_; }
    // The type of an entry: the number in its hint by the one rule for
    // numbers (ParseInteger: blanks, a sign and leading zeros in front), 0
    // when it is none.
    static int TypeOf(const Entry& entry);

    // Reads File0.. and Index0.. up to the first missing path.
    void Load(const SettingReader& read);
    // Writes File<i> and Index<i> for every entry in list order.
    void Save(const SettingWriter& write) const;

private:
    std::vector<Entry> entries_;
};

}  // namespace brennik
