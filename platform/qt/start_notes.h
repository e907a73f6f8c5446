// What the toolkit prints at a start that tells the user nothing.
#pragma once

namespace platform {

// The toolkit notes on standard error, at every start without
// XDG_RUNTIME_DIR (a root shell opened with su, a console without a login
// session), that the variable is not set and which folder it takes instead.
// Our programs keep nothing in that folder, so from this call on that note
// is dropped; every other message goes where it went before.  Call it before
// the application is made.
void dropRuntimeFolderNote();

}  // namespace platform
