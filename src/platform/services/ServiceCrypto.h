#pragma once
/// Password hashes, random secrets and their stored forms, for the service core.
#include <string>

namespace kestrel::services {

/// An Argon2id hash in libsodium's self-describing text form (salt and cost inside).
/// At most a few hashes run at once, so a burst of sign-ins cannot exhaust memory.
std::string HashPassword(const std::string& password);
/// Constant-time check of `password` against a hash from HashPassword; false for an
/// empty or broken hash.
bool VerifyPassword(const std::string& hash, const std::string& password);
/// Spends the time of one verification, so an unknown name answers as slowly as a
/// known one.
void VerifyDummyPassword(const std::string& password);

/// A random secret of 32 bytes, URL-safe base64 without padding (43 characters).
std::string RandomSecret();
/// A random identifier of `bytes` random bytes in lower-case hex.
std::string RandomId(int bytes = 10);
/// A random integer in [0, bound).
unsigned RandomBelow(unsigned bound);
/// The stored form of a secret: its BLAKE2b-256 hash in hex.
std::string SecretHash(const std::string& secret);
/// Constant-time equality of two strings of the same length (false on a length mismatch).
bool ConstantTimeEquals(const std::string& a, const std::string& b);

}  // namespace kestrel::services
