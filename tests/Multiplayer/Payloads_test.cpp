// The six remote calls' payloads byte for byte, their ids and names as registered, and
// short payloads refused by the readers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "MultiplayerPeers.h"
#include "platform/net/FastBufferReader.h"
#include "platform/net/FastBufferWriter.h"

namespace multiplayer_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// 1.5f is 0x3FC00000 and -2.0f is 0xC0000000, little-endian.
const Bytes kPos{0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0xC0};

// Checks the wire form of the remote calls by writing known arguments with the components' static
// writers and comparing the whole buffer with a literal byte list. The lists are joined by cat, so
// the position bytes in kPos are spelled out once. Placement rows and one chat message also go
// back through the readers, whole and cut short, which shows that both directions agree and that a
// reader reports failure through its return value. The number parse needs no game either; the last
// test starts a live host because registration is asked of the components themselves.
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(Payloads, PlacementCallBytes) {
    struct Case {
        std::optional<std::string> blockType;
        int rot;
        Bytes want;
    };
    // The rows keep absent and empty apart: an absent block type is the single byte 0x00, while ""
    // is 0x01 followed by four zero bytes. The position follows the text and the rotation comes
    // last, with -1 included to cover a negative turn.
    const Case cases[] = {
        {std::nullopt, 3, cat({{0x00}, kPos, {0x31}})},
        {"7", 0, cat({{0x01, 0x01, 0x00, 0x00, 0x00, 0x37, 0x00}, kPos, {0x01}})},
        {"48", 1, cat({{0x01, 0x02, 0x00, 0x00, 0x00, 0x34, 0x00, 0x38, 0x00}, kPos, {0x11}})},
        {"", 2, cat({{0x01, 0x00, 0x00, 0x00, 0x00}, kPos, {0x21}})},
        {"7", -1, cat({{0x01, 0x01, 0x00, 0x00, 0x00, 0x37, 0x00}, kPos, {0x09}})},
    };
    for (const auto& c : cases) {
        FastBufferWriter w;
        MultiplayerBlockPlacement::WritePlacement(w, c.blockType, {1.5f, -2.f}, c.rot);
        EXPECT_EQ(w.bytes(), c.want) << c.blockType.value_or("<absent>") << " rot " << c.rot;

        FastBufferReader r(w.bytes());
        // The outputs start with values that no row uses, so a reader that returned true without
        // assigning them would fail the comparisons. For the absent row the reader has to reset
        // the optional, not just leave it alone.
        std::optional<std::string> type = "untouched";
        Vector2 pos;
        int rot = 99;
        ASSERT_TRUE(MultiplayerBlockPlacement::ReadPlacement(r, type, pos, rot));
        EXPECT_EQ(type, c.blockType);
        EXPECT_EQ(pos.x, 1.5f);
        EXPECT_EQ(pos.y, -2.f);
        EXPECT_EQ(rot, c.rot);

        // One byte short: the read fails.
        Bytes shortBytes(c.want.begin(), c.want.end() - 1);
        // The last byte belongs to the rotation, so type and position are still complete here and
        // the failure has to come from the final field.
        FastBufferReader s(shortBytes);
        EXPECT_FALSE(MultiplayerBlockPlacement::ReadPlacement(s, type, pos, rot));
    }
}

TEST(Payloads, ChatAndNameCallBytes) {
    struct Case {
        const char* what;
        std::function<void(FastBufferWriter&)> write;
        Bytes want;
    };
    // Clients 15 and 16 sit on either side of a size step: the id takes one byte (0xF1) for 15 and
    // two (0x02, 0x01) for 16. A change to the id packing shows up here first.
    const Case cases[] = {
        {"message from client 15, empty",
         [](FastBufferWriter& w) { MultiController::WriteMessage(w, 15, std::string()); },
         {0xF1, 0x01, 0x00, 0x00, 0x00, 0x00}},
        {"broadcast for client 16, absent",
         [](FastBufferWriter& w) { MultiController::WriteMessage(w, 16, std::nullopt); },
         {0x02, 0x01, 0x00}},
        {"message from client 0, \"hi\"",
         [](FastBufferWriter& w) { MultiController::WriteMessage(w, 0, std::string("hi")); },
         {0x01, 0x01, 0x02, 0x00, 0x00, 0x00, 0x68, 0x00, 0x69, 0x00}},
        {"name absent",
         [](FastBufferWriter& w) { PlayerController::WriteName(w, std::nullopt); },
         {0x00}},
        {"name \"Al\"",
         [](FastBufferWriter& w) { PlayerController::WriteName(w, std::string("Al")); },
         {0x01, 0x02, 0x00, 0x00, 0x00, 0x41, 0x00, 0x6C, 0x00}},
        {"name update for client 2, \"A\"",
         [](FastBufferWriter& w) { PlayerController::WriteNameUpdate(w, 2, std::string("A")); },
         {0x21, 0x01, 0x01, 0x00, 0x00, 0x00, 0x41, 0x00}},
    };
    for (const auto& c : cases) {
        FastBufferWriter w;
        c.write(w);
        EXPECT_EQ(w.bytes(), c.want) << c.what;
    }

    // The readers give back what was written, and fail one byte short.
    FastBufferWriter w;
    MultiController::WriteMessage(w, 15, std::string("yo"));
    ClientId id = 0;
    std::optional<std::string> text;
    FastBufferReader r(w.bytes());
    ASSERT_TRUE(MultiController::ReadMessage(r, id, text));
    EXPECT_EQ(id, 15u);
    EXPECT_EQ(text, std::optional<std::string>("yo"));
    // Cutting one byte leaves half of the last two-byte character, so the stored length promises
    // more than the buffer holds.
    Bytes cut(w.bytes().begin(), w.bytes().end() - 1);
    FastBufferReader s(cut);
    EXPECT_FALSE(MultiController::ReadMessage(s, id, text));
    // A name update has the same layout as a chat message, an id and then an optional text, so the
    // same cut bytes serve for its reader.
    FastBufferReader n(cut);
    EXPECT_FALSE(PlayerController::ReadNameUpdate(n, id, text));
    const Bytes emptyName;
    FastBufferReader e(emptyName);
    EXPECT_FALSE(PlayerController::ReadName(e, text));
}

TEST(Payloads, TheBlockNumberParseIsTheStandardIntegerParse) {
    // The limits are tested on both sides: 2147483647 parses and 2147483648 gives no value instead
    // of wrapping. The lowest int is written as -2147483647 - 1 because the literal 2147483648
    // does not fit an int before the minus is applied.
    const std::pair<std::optional<std::string>, std::optional<int>> cases[] = {
        {"7", 7},
        {" 7 ", 7},
        {"+7", 7},
        {"-7", -7},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"7.0", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"+", std::nullopt},
        {"7 7", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(MultiplayerBlockPlacement::ParseInt(text), want) << text.value_or("<absent>");
}

// The ids and names under which each component registers its calls, on a live game.
TEST_F(MultiplayerWorld, CallsAreRegisteredUnderTheirIdsAndNames) {
    // A host is needed, not a dedicated server: controller(0) looks up the avatar of client 0, and
    // StartServer returns once that client's name has been recorded.
    auto& host = StartServer(true, "Hosty");
    struct Call {
        NetworkBehaviour* on;
        std::uint32_t id;
        const char* name;
    };
    const Call calls[] = {
        {&host.placement(), 0x49BC88B5, "SendBlockPlacementRequestServerRpc"},
        {&host.chat(), 0x0365D7D4, "SendMessageToServerRpc"},
        {&host.chat(), 0x0B9D8554, "BroadcastMessageToClientRpc"},
        {host.controller(0), 0x07E6ADC3, "SendNameToServerRpc"},
        {host.controller(0), 0xD3835C1D, "RequestAllNamesFromServerRpc"},
        {host.controller(0), 0x6CAFF715, "UpdateNameOnAllClientRpc"},
    };
    for (const auto& c : calls) {
        // controller(0) gives nullptr when there is no avatar, so this must stop the test before
        // the pointer is used.
        ASSERT_NE(c.on, nullptr) << c.name;
        EXPECT_TRUE(c.on->HasRpc(c.id)) << c.name;
        EXPECT_EQ(c.on->RpcName(c.id), c.name);
    }
    EXPECT_EQ(host.placement().TypeName(), "MultiplayerBlockPlacement");
    EXPECT_EQ(host.chat().TypeName(), "MultiController");
    EXPECT_EQ(host.controller(0)->TypeName(), "PlayerController");
    EXPECT_EQ(host.movement().TypeName(), "MovementControlForLocal");
    // Calls belong to one component, not to the object: chat and movement sit on the same manager
    // object, yet the chat call's id is unknown to the movement component.
    EXPECT_FALSE(host.movement().HasRpc(0x0365D7D4));
}

}  // namespace
}  // namespace multiplayer_test
