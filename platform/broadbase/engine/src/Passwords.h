#pragma once

#include "broadbase/Server.h"

#include <string>
#include <string_view>
#include <vector>

namespace broadbase::passwords {

// An Argon2id hash of the password in libsodium's text form (salt and cost included).
std::string hash(std::string_view password, PasswordCost cost);
bool verify(const std::string& hash, std::string_view password);
// A hash that no password matches, as costly to verify as the costliest of the stored hashes (or,
// without any, as one of PasswordCost::Interactive): checked when a logon names no known user, so that
// a refusal takes as long whether the user exists or not.
std::string standIn(const std::vector<std::string>& storedHashes);

} // namespace broadbase::passwords
