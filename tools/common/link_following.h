// LinkFollowing: where a name that may be a symbolic link leads, followed
// the way the kernel's protection of sticky folders would follow it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace ToolSupport {

/// The file a name finally denotes after every symbolic link, the links read
/// relative to the folder that holds them, or the path itself when nothing
/// stands there (a new file, or a link that leads nowhere yet).
struct FollowedName {
  std::optional<std::filesystem::path> path;  ///< empty when the name must not be used
  std::string refusal;                        ///< why, as "cannot write 'NAME': ..."; names target
};

/// Follows the links of target. A link that stands in a sticky folder others
/// may write (such as /tmp) is followed only when it belongs to this user or
/// to the folder's owner, whatever the system's own setting: anyone may plant
/// a link there, and following it would write where its planter chose.
FollowedName FollowLinksForWriting(const std::filesystem::path& target);

}  // namespace ToolSupport
