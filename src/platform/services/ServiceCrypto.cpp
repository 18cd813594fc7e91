/*
 * Wraps libsodium for password hashing, random values and the stored form of secrets. Password
 * hashing and verification share one process-wide gate: each holds a slot for the length of its
 * Argon2id computation, and further callers wait for a free slot instead of adding to the memory
 * in use. A failed initialisation or hash throws, while a password that does not match only gives
 * false.
 */
#include "platform/services/ServiceCrypto.h"

#include <sodium.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace kestrel::services {

namespace {

void ensureSodium() {
    // sodium_init returns 1 when the library was already initialised, hence >= 0. The static makes
    // it run once even when several threads arrive together.
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("libsodium could not be initialised");
}

/// Bounds the number of Argon2id computations in flight (each takes 64 MiB).
class HashGate {
  public:
    HashGate() {
        unsigned n = std::thread::hardware_concurrency();
        // Half the hardware threads, kept within 2 to 8: 12 threads give 6 slots, 64 give 8, and
        // an unknown count, reported as 0, gives 2.
        slots_ = std::clamp(static_cast<int>(n / 2), 2, 8);
    }
    void enter() {
        std::unique_lock l(m_);
        cv_.wait(l, [&] { return slots_ > 0; });
        --slots_;
    }
    void leave() {
        {
            std::lock_guard l(m_);
            ++slots_;
        }
        cv_.notify_one();
    }

  private:
    std::mutex m_;
    std::condition_variable cv_;
    int slots_;
};

HashGate& gate() {
    static HashGate g;
    return g;
}

// Gives the slot back on every way out, also when hashing throws.
struct GateScope {
    GateScope() { gate().enter(); }
    ~GateScope() { gate().leave(); }
};

const std::string& dummyHash() {
    static const std::string h = HashPassword("not a real password, only spends time");
    return h;
}

}  // namespace

std::string HashPassword(const std::string& password) {
    ensureSodium();
    char out[crypto_pwhash_STRBYTES];
    GateScope g;
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return out;
}

bool VerifyPassword(const std::string& hash, const std::string& password) {
    ensureSodium();
    // STRBYTES counts the terminating zero, so a real hash is always shorter than it.
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    GateScope g;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void VerifyDummyPassword(const std::string& password) {
    (void)VerifyPassword(dummyHash(), password);
}

std::string RandomSecret() {
    ensureSodium();
    unsigned char raw[32];
    randombytes_buf(raw, sizeof raw);
    char out[sodium_base64_ENCODED_LEN(32, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
    sodium_bin2base64(out, sizeof out, raw, sizeof raw, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    sodium_memzero(raw, sizeof raw);
    return out;
}

std::string RandomId(int bytes) {
    ensureSodium();
    std::string raw(static_cast<size_t>(bytes), '\0');
    randombytes_buf(raw.data(), raw.size());
    std::string hex(raw.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(raw.data()),
                   raw.size());
    // sodium_bin2hex also writes a terminating zero, which must not stay in the string: 10 bytes
    // need a buffer of 21 and give 20 characters.
    hex.pop_back();
    return hex;
}

unsigned RandomBelow(unsigned bound) {
    ensureSodium();
    return randombytes_uniform(bound);
}

// Uses no salt or key, so a secret gives the same text each time and can be looked up by it.
std::string SecretHash(const std::string& secret) {
    ensureSodium();
    unsigned char h[32];
    crypto_generichash(h, sizeof h, reinterpret_cast<const unsigned char*>(secret.data()),
                       secret.size(), nullptr, 0);
    char hex[65];
    sodium_bin2hex(hex, sizeof hex, h, sizeof h);
    return hex;
}

bool ConstantTimeEquals(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace kestrel::services
