#pragma once

#include <string>
#include <vector>

namespace nimbra {

// The origin of local files served by the asset protocol.
inline constexpr const char* kAssetOrigin = "asset://localhost";

// The security policy as pages receive it: the shell's IPC endpoint joins
// connect-src, its asset origin joins img-src and media-src, and the hashes
// of the scripts the shell injects join script-src. A directive the policy
// lacks starts from the default-src sources. style-src is left as written.
std::string page_policy(const std::string& policy, int ipc_port, const std::vector<std::string>& script_hashes);

}  // namespace nimbra
