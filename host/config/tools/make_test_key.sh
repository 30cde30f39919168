#!/bin/sh
# Makes a throwaway signing key pair in the folder given and the C++ source
# that builds its public half into the test program. The pair lives in the
# build folder only: tests sign their packages with it.
set -eu
folder=$1
mkdir -p "$folder"
minisign -q -G -W -f -p "$folder/key.pub" -s "$folder/key.sec" >/dev/null
key=$(base64 -w0 "$folder/key.pub")
cat >"$folder/test_update_key.cpp" <<SOURCE
#include "config/update_key.h"

namespace corvane {

const char* update_public_key() { return "$key"; }

}  // namespace corvane
SOURCE
