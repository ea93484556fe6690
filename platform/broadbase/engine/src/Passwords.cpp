#include "Passwords.h"

#include "broadbase/ServerError.h"

#include <sodium.h>

namespace broadbase::passwords {

namespace {

void initialise()
{
    if (sodium_init() < 0)
        throw ServerError(Failure::General, "The password library could not be initialised");
}

} // namespace

std::string hash(std::string_view password, PasswordCost cost)
{
    initialise();
    const bool minimal = cost == PasswordCost::Minimal;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(),
                              minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw ServerError(Failure::General, "Out of memory while hashing a password");
    return out;
}

bool verify(const std::string& hash, std::string_view password)
{
    initialise();
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

} // namespace broadbase::passwords
