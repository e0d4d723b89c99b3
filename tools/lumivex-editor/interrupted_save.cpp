// InterruptedSave: notes by the writer's state, and the restore through the safe writer.
#include "interrupted_save.h"

#include <cerrno>
#include <cstring>

#include "tools/common/copy_aside.h"
#include "tools/common/display_name.h"

namespace Editor {

std::string SaveFailureNote(const ToolSupport::WriteResult& result) {
  switch (result.state) {
    case ToolSupport::TargetState::Unchanged: return "The file was left as it was. Save the text somewhere else?";
    case ToolSupport::TargetState::NewText:
      return "The file holds the new text, but it may not survive a power loss. Save the text somewhere else too?";
    case ToolSupport::TargetState::OldTextAside:
      return "The file may be damaged; its old text is kept in " + ToolSupport::Quoted(result.copy) +
             ". Save the text somewhere else?";
  }
  return "Save the text somewhere else?";
}

std::string RestoreInterruptedSave(const std::filesystem::path& file, const std::filesystem::path& copy) {
  std::string bytes;
  if (!ToolSupport::ReadCopyAside(copy, bytes)) {
    return "cannot read " + ToolSupport::Quoted(copy) + ": " + std::strerror(errno);
  }
  // The writer finds the copy itself, keeps it while it writes, and removes it once the file is whole.
  return ToolSupport::WriteFile(file, bytes).error;
}

}  // namespace Editor
