#pragma once

#include <string>

// Creates folder (and the folders above it that are missing) unless it
// exists; the folder itself gets an access list that lets in its owner alone
// and is passed on to everything made in it, so no other user of the machine
// can read what is kept there. True when the folder exists afterwards.
bool CreatePrivateFolder(const std::string& folder);
