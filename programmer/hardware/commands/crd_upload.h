// The CRD upload command: a CRD file's command lines to the card in the
// reader, with the progress window and the texts of its outcome.  Runs on the
// calling (GUI) thread.
#pragma once

#include "programmer/hardware/commands/command_interfaces.h"
#include "programmer/hardware/smartcard.h"

#include <functional>
#include <string>
#include <vector>

namespace brennik {

// What a card error shows: "Smartcard transfer failed!" (the card replied,
// but not as it should) and, on its own line, the block and what the card
// gave ("Block 3 (address 0018h): status 65 81").
std::string CardErrorMessage(const CardResult& result);

// The message a finished upload shows ("" when it has nothing to say: done,
// or stopped by Cancel).
std::string CrdUploadMessage(const CardResult& result);

// Uploads the lines: a bad line is refused with its number before the port
// is opened or the progress window shown.  Otherwise the progress window
// shows the reset (text 66), then "Programming CRD Data" with a bar of one
// step per command; Cancel stops it where it stands.  A failure is shown as
// an error box with CrdUploadMessage; the window is hidden again at the end.
// The upload runs on a worker; meanwhile waitMessages serves the window's
// messages (it may wait a moment for the next one).
CardResult RunCrdUpload(const SmartcardOptions& options, const std::vector<std::string>& lines,
                        CommandProgress& progress, const std::function<void()>& waitMessages);

}  // namespace brennik
