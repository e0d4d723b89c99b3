// InterruptedSave: what the editor tells and offers when a save did not end
// well: the state a failed save left the file in, and the copy a save cut
// short left behind.
#pragma once

#include <filesystem>
#include <string>

#include "tools/common/safe_writer.h"

namespace Editor {

/// The sentence under a failed save's message that says what the file holds
/// now, ending with the offer to save elsewhere.
std::string SaveFailureNote(const ToolSupport::WriteResult& result);

/// Puts the text kept in copy (left by a save of file that was cut short)
/// back into file; the copy goes once the file holds it. An empty string on
/// success, otherwise the reason.
std::string RestoreInterruptedSave(const std::filesystem::path& file, const std::filesystem::path& copy);

}  // namespace Editor
