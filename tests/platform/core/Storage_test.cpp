/*
 * Checks that preferences, credentials, files and JSON records come back as they were stored, that
 * broken or interrupted writes are not taken for data, and that coroutines resume on the main
 * thread. The preference tests write through the static stores and then call Restart on the Game,
 * so the values they read back have come from disk. The task tests drive time with Step instead,
 * because delays and results from other threads reach a waiting coroutine while the game is
 * stepped.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "platform/core/Files.h"
#include "platform/core/JsonRecord.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "platform/core/Task.h"
#include "support/Harness.h"

using namespace kestrel;
using kestrel::testing::Game;

namespace {

TEST(Prefs, SurviveARestart) {
    Game g;
    Prefs::SetInt("bc", 42);
    Prefs::SetString("saveid", "world one");
    CredentialStore::Set("token", "secret-token");
    g.Restart();
    EXPECT_EQ(Prefs::GetInt("bc"), 42);
    EXPECT_EQ(Prefs::GetString("saveid"), "world one");
    EXPECT_EQ(Prefs::GetInt("missing", 3), 3);
    EXPECT_EQ(Prefs::GetString("bc", "x"), "x");  // wrong type reads as the default
    EXPECT_EQ(CredentialStore::Get("token"), "secret-token");
    struct stat st {};
    ASSERT_EQ(stat((g.dataDir() + "/credentials.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Both stores were written in the same run, so this makes sure the secret went to the
    // credential file alone.
    auto prefsText = Files::ReadText(g.dataDir() + "/prefs.json");
    ASSERT_TRUE(prefsText);
    EXPECT_EQ(prefsText->find("secret-token"), std::string::npos);
}

TEST(Prefs, ACorruptFileIsLoggedAndReplaced) {
    // Broken JSON, and JSON that is not an object of entries.
    for (const char* text : {"{\"bc\": 1, oops", "[{\"bc\": 1}]", "\"bc\""}) {
        SCOPED_TRACE(text);
        Game g;
        Prefs::SetInt("bc", 1);
        Files::WriteText(g.dataDir() + "/prefs.json", text);
        g.Restart();
        // The default is -1 because each broken text mentions "bc" and two of them give it the
        // value 1; reading 1 would mean that something was salvaged.
        EXPECT_EQ(Prefs::GetInt("bc", -1), -1);
        EXPECT_TRUE(Log::Contains("could not be read"));
        EXPECT_TRUE(Files::Exists(g.dataDir() + "/prefs.json.corrupt"));
        // Once the broken file is set aside, the store must accept new values and keep them
        // through another restart.
        Prefs::SetInt("bc", 2);
        g.Restart();
        EXPECT_EQ(Prefs::GetInt("bc"), 2);
    }
}

TEST(Files, AnInterruptedWriteLeavesTheOldFileWhole) {
    Game g;
    std::string path = g.dataDir() + "/world.json";
    ASSERT_TRUE(Files::WriteText(path, "old contents"));
    // The write breaks off after three bytes, so writing in place would leave "new" in the file.
    // The setting is static and stays in force until it is put back to -1, which must happen
    // before the next write.
    Files::failWritesAfterBytes = 3;
    EXPECT_FALSE(Files::WriteText(path, "new contents that never land"));
    Files::failWritesAfterBytes = -1;
    EXPECT_EQ(*Files::ReadText(path), "old contents");
    // No temporary file is left behind.
    for (auto& e : std::filesystem::directory_iterator(g.dataDir()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    // The shorter text must replace the longer one completely, with no tail of "old contents"
    // left.
    EXPECT_TRUE(Files::WriteText(path, "new"));
    EXPECT_EQ(*Files::ReadText(path), "new");
}

// Many files read side by side come back in the order asked, each whole or cut as one
// read alone would be, and the missing ones missing.
TEST(Files, ManyFilesReadTogetherComeBackInOrder) {
    Game g;
    std::vector<std::string> paths;
    for (int i = 0; i < 700; ++i) {
        // The path is added before the skip below, so a missing file keeps its place in the list
        // and the later results do not shift.
        paths.push_back(g.dataDir() + "/f" + std::to_string(i) + ".txt");
        if (i % 7 == 3) continue;  // never written
        // Sizes from 1 byte to well over the limit asked for below.
        ASSERT_TRUE(Files::WriteText(paths.back(), std::string(1 + (i * 37) % 900, 'a' + i % 26)));
    }
    const std::size_t limit = 600;
    const auto texts = Files::ReadTexts(paths, limit);
    ASSERT_EQ(texts.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        // Reading the same file alone gives the reference, for missing files too: both sides are
        // then empty optionals.
        EXPECT_EQ(texts[i], Files::ReadText(paths[i], limit));
        EXPECT_EQ(texts[i].has_value(), i % 7 != 3);
        if (texts[i]) {
            // A cut text is one byte longer than the limit, which tells it from one that is
            // exactly 600 long. File 20 has 1 + 740 = 741 bytes and comes back as 601; file 1 has
            // 38 and comes back whole.
            EXPECT_EQ(texts[i]->size(), std::min<std::size_t>(1 + (i * 37) % 900, limit + 1));
            // Neighbouring files hold different letters, so results in the wrong order show up
            // here.
            EXPECT_EQ(texts[i]->front(), static_cast<char>('a' + i % 26));
        }
    }
    EXPECT_TRUE(Files::ReadTexts({}, limit).empty());
}

struct Inner {
    float a = 0;
    int b = 0;
};
KESTREL_JSON_RECORD(Inner, a, b)

struct Rec {
    int item = -1;
    std::string tag;
    float posX = 0;
    float posY = 0;
    bool flag = false;
    Inner inner;
};
// The order of the names is the order of the keys in the output, which the test below compares as
// text.
KESTREL_JSON_RECORD(Rec, item, tag, posX, posY, flag, inner)

TEST(JsonRecord, WritesKeysInOrderWithShortFloatsAndReadsBack) {
    Rec r{7, "block", 0.1f, -3.25f, true, {1.5f, 2}};
    std::string text = ToJson(r);
    EXPECT_EQ(
        text,
        R"({"item":7,"tag":"block","posX":0.1,"posY":-3.25,"flag":true,"inner":{"a":1.5,"b":2}})");
    Rec back;
    ASSERT_TRUE(FromJson(text, back));
    EXPECT_EQ(back.item, 7);
    EXPECT_EQ(back.posX, 0.1f);
    EXPECT_EQ(back.inner.b, 2);
    // Short output is good only while it reads back to the same float, so values without an exact
    // decimal form make the round trip too.
    for (float f : {0.1f, 1.f / 3.f, 123456.789f, 1e-7f, -0.0f}) {
        Rec x;
        x.posX = f;
        Rec y;
        ASSERT_TRUE(FromJson(ToJson(x), y));
        EXPECT_EQ(y.posX, f);
    }
}

TEST(JsonRecord, UnknownKeysIgnoredMissingKeysDefaultWrongTypesFail) {
    Rec r;
    ASSERT_TRUE(FromJson(R"({"zzz":1,"item":3})", r));
    EXPECT_EQ(r.item, 3);
    EXPECT_EQ(r.tag, "");
    // Empty text counts as a failure, not as a record of defaults, and an array is refused
    // although it is valid JSON.
    for (const char* bad : {R"({"item":"three"})", "[1,2]", "{\"item\":", "", "garbage"}) {
        Rec s;
        EXPECT_FALSE(FromJson(bad, s)) << bad;
    }
}

TEST(Random, RangesAsTheGameUsesThem) {
    // A fixed seed makes each run draw the same numbers.
    Random::InitState(7);
    bool saw0 = false, saw1 = false;
    for (int i = 0; i < 200; ++i) {
        // The upper bound is left out for integers, so (0, 2) gives 0 or 1; for floats the checks
        // below allow both ends.
        int v = Random::Range(0, 2);
        ASSERT_TRUE(v == 0 || v == 1);
        saw0 |= v == 0;
        saw1 |= v == 1;
        float f = Random::Range(0.1f, 3.f);
        ASSERT_GE(f, 0.1f);
        ASSERT_LE(f, 3.f);
    }
    EXPECT_TRUE(saw0 && saw1);
    // Equal bounds return that bound, although the integer range is then empty.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

// Copies of a TaskSource share one pending result, so an answer set on the worker's copy reaches
// this wait. Taking it by value also keeps it alive in the coroutine while suspended.
Task<int> Answer(TaskSource<int> src) {
    int v = co_await src;
    co_return v + 1;
}

// The pointers are used after the waits, so what they point to must outlive the coroutine.
Task<void> Flow(TaskSource<int> src, int* out, std::thread::id* resumedOn) {
    co_await Delay{50};
    *out = co_await Answer(src);
    *resumedOn = std::this_thread::get_id();
}

Task<void> Failing() {
    co_await Delay{10};
    throw std::runtime_error("service unavailable");
}

TEST(Task, ContinuationsRunOnTheMainThreadAndErrorsAreExceptions) {
    Game g;
    TaskSource<int> src;
    int out = 0;
    std::thread::id resumedOn;
    Detach(Flow(src, &out, &resumedOn));
    g.Step(5);  // the 50 ms delay has not passed
    EXPECT_EQ(out, 0);
    g.Step(5);
    std::thread worker([src]() mutable { src.SetResult(41); });
    // After the join the result is certainly set, so the 0 below is no race: SetResult did not
    // resume the coroutine on the worker.
    worker.join();
    EXPECT_EQ(out, 0);  // not yet: results arrive through the main-thread queue
    g.Step();
    EXPECT_EQ(out, 42);
    EXPECT_EQ(resumedOn, std::this_thread::get_id());

    // Nobody awaits a detached task, so its exception ends up in the log.
    Detach(Failing());
    g.Step(3);
    EXPECT_TRUE(Log::Contains("service unavailable"));
}

// An object of this type lives in the coroutine's frame, so its destructor reports when that frame
// is left.
struct Freed {
    bool* freed;
    ~Freed() { *freed = true; }
};

Task<void> AskedAndNeverAnswered(TaskSource<int> src, bool* freed, std::string* failure) {
    Freed guard{freed};
    try {
        // Waiting through Answer leaves two coroutines suspended, and the failure has to pass from
        // the inner one to the outer.
        co_await Answer(src);
    } catch (const std::exception& e) {
        *failure = e.what();
    }
}

TEST(Task, AWaitStillOpenWhenTheGameEndsFailsAndItsCoroutinesAreFreed) {
    bool freed = false;
    std::string failure;
    // Declared outside the block, like the flag and the text, because the catch branch writes to
    // them while the Game is being destroyed.
    TaskSource<int> late;  // the reply that comes after the game has gone
    {
        Game g;
        Detach(AskedAndNeverAnswered(late, &freed, &failure));
        g.Step(3);
        EXPECT_FALSE(freed);
    }
    EXPECT_TRUE(freed) << "the coroutines of a request in flight outlive the game";
    EXPECT_EQ(failure, "The game ended before the answer came");
    late.SetResult(1);  // nobody is waiting any more: nothing runs
}

}  // namespace
