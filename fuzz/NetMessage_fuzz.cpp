// The network message reader on arbitrary input: the catalogue decoder, then every
// call payload layout the game reads. Nothing may read out of bounds, and whatever
// decodes must encode back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "platform/net/FastBufferReader.h"
#include "platform/net/FastBufferWriter.h"
#include "platform/net/NetMessages.h"

using namespace kestrel;

namespace {
void readPayloads(std::span<const std::uint8_t> p) {
    {  // placement: presence + string, 2-vector, bit-packed int
        FastBufferReader r(p);
        std::optional<std::string> s;
        Vector2 v;
        std::int32_t rot;
        r.ReadOptionalString(s);
        r.ReadVector2(v);
        r.ReadIntBitPacked(rot);
    }
    {  // chat and names: bit-packed client id, presence + string
        FastBufferReader r(p);
        std::uint64_t id;
        std::optional<std::string> s;
        r.ReadClientIdBitPacked(id);
        r.ReadOptionalString(s);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    readPayloads(bytes);
    netmsg::Message msg;
    std::string why;
    if (!netmsg::Parse(bytes, msg, why)) return 0;
    if (auto* call = std::get_if<netmsg::Call>(&msg)) readPayloads(call->payload);
    FastBufferWriter w;
    std::visit([&](const auto& m) { netmsg::Write(w, m); }, msg);
    netmsg::Message again;
    if (!netmsg::Parse(w.bytes(), again, why)) std::abort();
    // Encodings are canonical except where a decoder accepts a longer form than the
    // writer makes (bit-packed values with spare bytes, non-zero flags), so only the
    // second round must match exactly.
    FastBufferWriter w2;
    std::visit([&](const auto& m) { netmsg::Write(w2, m); }, again);
    if (w2.bytes() != w.bytes()) std::abort();
    return 0;
}
