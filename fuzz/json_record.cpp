// The JSON record reader on any bytes: both world-save records. A read never crashes, a
// record it accepts lies within the world's limits or is refused by the check, and what it
// accepts writes back to text that reads back to the same values.
#include <cstdint>
#include <string>

#include "Scripts/Save.h"
#include "Scripts/SaveSettings.h"
#include "Scripts/WorldLimits.h"
#include "platform/core/JsonRecord.h"
#include "support/FuzzCheck.h"

using namespace kestrel;

namespace {
bool same(const Save& a, const Save& b) {
    return a.item == b.item && a.tagg == b.tagg && a.x == b.x && a.y == b.y && a.z == b.z &&
           a.rotX == b.rotX && a.rotY == b.rotY && a.rotZ == b.rotZ && a.scaleX == b.scaleX &&
           a.scaleY == b.scaleY && a.colorR == b.colorR && a.colorG == b.colorG &&
           a.colorB == b.colorB && a.mass == b.mass;
}
bool same(const SaveSettings& a, const SaveSettings& b) {
    return a.saveid == b.saveid && a.time == b.time && a.gravity == b.gravity && a.h == b.h;
}

template <class R>
void roundTrip(const std::string& text) {
    R r;
    if (!FromJson(text, r)) return;
    world_limits::Check(r);
    R back;
    FUZZ_CHECK(FromJson(ToJson(r), back));
    FUZZ_CHECK(same(r, back));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    roundTrip<Save>(text);
    roundTrip<SaveSettings>(text);
    return 0;
}
