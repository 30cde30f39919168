#pragma once

namespace corvane {

// The public half of the key update packages must be signed with, as the
// base64 form of the signing tool's key file. The program links our release
// key; the test program links a key the build made for its tests instead.
const char* update_public_key();

}  // namespace corvane
