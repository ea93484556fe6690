#pragma once

#include "broadbase/Server.h"

#include <string>
#include <string_view>

namespace broadbase::passwords {

// An Argon2id hash of the password in libsodium's text form (salt and cost included).
std::string hash(std::string_view password, PasswordCost cost);
bool verify(const std::string& hash, std::string_view password);

} // namespace broadbase::passwords
