// The system clipboard behind the editor's clipboard interface.  Plain text
// travels in the Western code page (Windows-1252) that the views show, both
// ways.
#pragma once

#include "programmer/editor/edit_clipboard.h"

namespace brennik {

class QtEditClipboard : public EditClipboard {
public:
    bool SetItems(const std::vector<ClipboardItem>& items) override;
    bool HasFormat(const std::string& mimeType) const override;
    std::optional<std::string> Data(const std::string& mimeType) const override;
};

}  // namespace brennik
