// The chat relay: a typed message goes through the server to the bubble above the
// sender's avatar on every client; the bubble clears 3 s of game time after the latest.
#include <gtest/gtest.h>

#include "MultiplayerPeers.h"
#include "Scripts/SavePopUp.h"

namespace multiplayer_test {
namespace {

void type(SandboxPeer& p, const std::string& text) {
    p.on();
    SavePopUp::ShowTypedName(*p.chat().t, text);
}

void send(SandboxPeer& p, const std::string& text) {
    type(p, text);
    p.chat().sendmsg();
}

class Chat : public MultiplayerWorld {
  protected:
    bool shownEverywhere(ClientId above, const std::string& text) {
        for (auto& c : clients)
            if (c->bubbleOn(above) != text) return false;
        return !server->net->IsClient() || server->bubbleOn(above) == text;
    }
};

TEST_F(Chat, AClientsMessageShowsAboveItsAvatarOnEveryClientAndClearsLater) {
    auto& host = StartServer(true, "Hosty");
    auto& a = Join("Alice");
    auto& b = Join("Bob");

    send(a, "hello");
    EXPECT_EQ(SavePopUp::TypedName(*a.chat().t), "") << "the field empties at once";
    ASSERT_TRUE(StepUntil([&] { return shownEverywhere(1, "hello"); }));
    for (auto* p : everyone()) {
        EXPECT_EQ(p->bubbleOn(0), "");
        EXPECT_EQ(p->bubbleOn(2), "");
    }

    // A second message 2 s later: the bubble clears 3 s after it, not after the first.
    StepFrames(120);
    send(a, "again");
    ASSERT_TRUE(StepUntil([&] { return shownEverywhere(1, "again"); }));
    StepFrames(165);  // 2.75 s
    EXPECT_TRUE(shownEverywhere(1, "again"));
    StepFrames(30);
    EXPECT_TRUE(shownEverywhere(1, ""));

    // An empty text is sent and shown as an empty bubble, replacing the previous one.
    send(b, "hi all");
    ASSERT_TRUE(StepUntil([&] { return shownEverywhere(2, "hi all"); }));
    send(b, "");
    ASSERT_TRUE(StepUntil([&] { return shownEverywhere(2, ""); }));
    (void)host;
}

TEST_F(Chat, APayloadNamingAnotherClientStillShowsAboveTheSender) {
    auto& host = StartServer(true, "Hosty");
    auto& a = Join("Alice");
    auto& b = Join("Bob");
    a.on();
    a.chat().SendMessageToServerRpc(2, std::string("it was Bob"));
    ASSERT_TRUE(StepUntil([&] { return shownEverywhere(1, "it was Bob"); }));
    StepFrames(5);
    for (auto* p : everyone()) EXPECT_EQ(p->bubbleOn(2), "");
    (void)host;
    (void)b;
}

TEST_F(Chat, AHostsMessageGoesOutUnderTheRelaysOwner) {
    auto& host = StartServer(true, "Hosty");
    auto& a = Join("Alice");
    send(host, "from the host");
    EXPECT_EQ(SavePopUp::TypedName(*host.chat().t), "");
    ASSERT_TRUE(StepUntil([&] { return shownEverywhere(0, "from the host"); }));
    EXPECT_EQ(a.bubbleOn(1), "");
}

TEST_F(Chat, ADedicatedServerRelaysButShowsNothingItself) {
    auto& server = StartServer(false);
    auto& a = Join("Alice");
    auto& b = Join("Bob");
    send(a, "hello server");
    ASSERT_TRUE(StepUntil([&] { return shownEverywhere(1, "hello server"); }));
    EXPECT_EQ(server.bubbleOn(1), "");

    // Called on the server itself, the server call is neither sent nor run; the client
    // call from the server's own send button goes to every client under its own id.
    server.on();
    server.chat().SendMessageToServerRpc(1, std::string("local"));
    StepFrames(10);
    for (auto* p : everyone()) EXPECT_NE(p->bubbleOn(1), "local");
    send(server, "announcement");
    StepFrames(10);
    for (auto* p : everyone()) {
        EXPECT_NE(p->bubbleOn(1), "announcement");
        EXPECT_NE(p->bubbleOn(2), "announcement");
    }
    (void)b;
}

TEST_F(Chat, WithoutAGameTheTypedTextIsStillEmptied) {
    SandboxPeer alone(Config());
    send(alone, "nobody hears");
    EXPECT_EQ(SavePopUp::TypedName(*alone.chat().t), "");
    alone.Frame();
    EXPECT_EQ(alone.scene().CountWithTag("Player"), 0);
}

}  // namespace
}  // namespace multiplayer_test
