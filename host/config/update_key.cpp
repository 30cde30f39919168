#include "update_key.h"

namespace corvane {

// Only this half of our release key ships.
const char* update_public_key() {
  return "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgODZEOTZDQjZBRUY4MkU0QgpSV1JMTHZpdXRtelpodmpaVnBjcmdzZW"
         "Z6TWU5b0YvbGZBdTNGYVFvNFh5Mng3K1hMM0hWWVNTMAo=";
}

}  // namespace corvane
