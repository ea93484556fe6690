/*
 * Hashes and checks passwords with libsodium's Argon2id string format, and builds a fixed hash
 * whose cost equals the costliest of the stored ones. initialise runs before each libsodium call.
 * costOf reads the parameter section of a stored hash, and standIn keeps the section with the
 * largest memory times passes.
 */
#include "Passwords.h"

#include "broadbase/ServerError.h"

#include <sodium.h>

#include <cstdio>
#include <optional>
#include <utility>

namespace broadbase::passwords {

namespace {

void initialise()
{
    if (sodium_init() < 0)
        throw ServerError(Failure::General, "The password library could not be initialised");
}

// The cost parameters of an Argon2id hash, "$argon2id$v=19$m=65536,t=2,p=1$": the text up to the
// salt, and the work it stands for (memory times passes); nothing for any other text.
std::optional<std::pair<std::string, unsigned long long>> costOf(const std::string& hash)
{
    const std::string algorithm = "$argon2id$";
    // A hash of any other algorithm gives nothing, so standIn ignores it.
    if (hash.compare(0, algorithm.size(), algorithm) != 0)
        return std::nullopt;
    std::size_t end = algorithm.size();
    // Steps past two $-ended fields, the version and the parameters. For the default text, end
    // becomes 31, just after its last $, where the salt begins.
    for (int field = 0; field < 2; ++field) {
        end = hash.find('$', end);
        if (end == std::string::npos)
            return std::nullopt;
        ++end;
    }
    unsigned long long memory = 0, passes = 0, lanes = 0;
    const std::string parameters = hash.substr(algorithm.size(), end - algorithm.size());
    // All three numbers must be read: m=65536,t=2,p=1 gives a work of 131072.
    if (std::sscanf(parameters.c_str(), "v=%*u$m=%llu,t=%llu,p=%llu$", &memory, &passes, &lanes) != 3)
        return std::nullopt;
    return std::make_pair(hash.substr(0, end), memory * passes);
}

} // namespace

std::string standIn(const std::vector<std::string>& storedHashes)
{
    // PasswordCost::Interactive: 64 MiB, two passes
    std::string parameters = "$argon2id$v=19$m=65536,t=2,p=1$";
    unsigned long long work = 0;
    for (const std::string& stored : storedHashes) {
        // Only a strictly larger work replaces the current choice, so the first of equally costly
        // hashes wins; with no readable hash the default parameters stay.
        if (const auto cost = costOf(stored); cost && cost->second > work) {
            parameters = cost->first;
            work = cost->second;
        }
    }
    // a fixed salt and a hash of zeros
    return parameters + "c3RhbmQtaW4gc2FsdCEhIQ$" + std::string(43, 'A');
}

std::string hash(std::string_view password, PasswordCost cost)
{
    initialise();
    // Minimal selects libsodium's minimum limits; any other cost selects the interactive ones.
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
    // Any nonzero result from libsodium gives false.
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

} // namespace broadbase::passwords
