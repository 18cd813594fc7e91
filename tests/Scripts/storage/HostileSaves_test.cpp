// Hostile and broken world saves through the real load: numbers no world can hold, huge
// files, headers that claim too much, bad names and a world folder that cannot be written.
// Each bad record is damaged (logged, skipped or defaulted) and the rest of the world loads
// and stays finite.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Scripts/GameEngine.h"
#include "Scripts/PanZoom.h"
#include "Scripts/Settings.h"
#include "Scripts/Type.h"
#include "Scripts/storage/StorageTestSupport.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Time.h"
#include "platform/core/Utf8.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

using namespace storage_test;
namespace fs = std::filesystem;

namespace {

std::string worldFolder(const std::string& name) {
    return SaveFolder() + "/" + name + "/";
}

void writeWorld(const std::string& name, const std::string& header,
                const std::vector<std::string>& blocks) {
    ASSERT_TRUE(Files::CreateDirectory(worldFolder(name)));
    ASSERT_TRUE(Files::WriteText(worldFolder(name) + "Maindata.txt", header));
    for (size_t k = 0; k < blocks.size(); ++k)
        ASSERT_TRUE(
            Files::WriteText(worldFolder(name) + std::to_string(k) + "data.txt", blocks[k]));
}

std::string header(const std::string& time, const std::string& gravity, const std::string& h) {
    return R"({"saveid":"w","time":)" + time + R"(,"gravity":)" + gravity + R"(,"h":)" + h + "}";
}

/// A block file of block number `item` at (x, 1) with every other value ordinary; `extra`
/// replaces one key's value, as "key":value (the later key wins when read).
std::string block(int item, float x, const std::string& extra = "") {
    std::string s = R"({"item":)" + std::to_string(item) + R"(,"tagg":"block","x":)" +
                    std::to_string(x) +
                    R"(,"y":1,"z":0,"rotX":0,"rotY":0,"rotZ":0,"scaleX":1,"scaleY":1,)"
                    R"("colorR":0.5,"colorG":0.5,"colorB":0.5,"mass":2)";
    if (!extra.empty()) s += "," + extra;
    return s + "}";
}

void loadFrom(SandboxGame& g, const std::string& name) {
    Prefs::SetString("saveid", name);
    g.world().Load();
}

std::vector<GameObject*> loaded(SandboxGame& g) {
    std::vector<GameObject*> out = g.Tagged("block");
    for (GameObject* o : g.Tagged("virus")) out.push_back(o);
    return out;
}

bool finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

/// Every placed block and the gravity are finite numbers.
void expectFiniteWorld(SandboxGame& g) {
    for (GameObject* o : loaded(g)) {
        EXPECT_TRUE(finite(o->transform().position())) << o->name;
        if (auto* rb = o->GetComponent<Rigidbody2D>()) {
            const Vector2 v = rb->velocity;
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << o->name;
        }
    }
    EXPECT_TRUE(std::isfinite(Physics2D::gravity().y));
    EXPECT_TRUE(std::isfinite(Time::timeScale));
}

}  // namespace

TEST(HostileSaves, BlockValuesOutsideTheWorldMakeThatRecordDamaged) {
    // Block file 1 holds the hostile value; files 0 and 2 are ordinary and must load.
    struct Case {
        const char* value;
        bool damaged;
    } cases[] = {
        {R"("x":1e39)", true},
        {R"("x":-1e39)", true},
        {R"("y":1e39)", true},
        {R"("rotZ":1e39)", true},
        {R"("rotZ":-1e39)", true},
        {R"("scaleX":1e30)", true},
        {R"("scaleY":-1)", true},
        {R"("mass":1e39)", true},
        {R"("colorG":1.5)", true},
        {R"("y":NaN)", true},
        {R"("x":Infinity)", true},
        {R"("item":2147483648)", true},
        {R"("item":4294967296)", true},
        {R"("item":-2147483649)", true},
        {R"("x":20000000)", true},
        {R"("rotZ":2e9)", true},
        // Values the game itself can write stay loadable.
        {R"("x":-18000)", false},
        {R"("rotZ":270)", false},
        {R"("rotZ":-90)", false},
        {R"("rotZ":16200000)", false},  // a wheel that spun for an hour
        {R"("y":-360000)", false},      // an hour of falling through the void
        {R"("scaleX":3)", false},
        {R"("mass":1000)", false},
        // Either side of each limit.
        {R"("x":10000000)", false},
        {R"("x":10000001)", true},
        {R"("scaleX":100)", false},
        {R"("scaleX":100.5)", true},
        {R"("scaleY":0)", false},
        {R"("mass":100000)", false},
        {R"("mass":100001)", true},
        {R"("colorB":1)", false},
        {R"("colorB":-0.01)", true},
        {R"("rotZ":-1e9)", false},
        {R"("rotZ":-1.001e9)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        SandboxGame g;
        writeWorld("hostile", header("1", "-9.87", "3"),
                   {block(0, -100), block(2, -101, c.value), block(8, -103)});
        Log::Clear();
        loadFrom(g, "hostile");
        EXPECT_EQ(Log::Count("Load Error"), c.damaged ? 1 : 0);
        EXPECT_EQ(Log::Count("Settings Load Error"), 0);
        std::vector<int> items;
        for (GameObject* o : loaded(g)) items.push_back(o->GetComponent<Type>()->type);
        std::sort(items.begin(), items.end());
        EXPECT_EQ(items, c.damaged ? (std::vector<int>{0, 8}) : (std::vector<int>{0, 2, 8}));
        g.Step(100);
        expectFiniteWorld(g);
    }
}

TEST(HostileSaves, CustomBlockWithHugeMassIsSkippedAndAnOrdinaryOneKeepsItsMass) {
    SandboxGame g;
    writeWorld("custom", header("1", "-9.87", "2"),
               {block(35, -100, R"("mass":1e39)"), block(35, -102, R"("mass":7)")});
    Log::Clear();
    loadFrom(g, "custom");
    EXPECT_EQ(Log::Count("Load Error"), 1);
    ASSERT_EQ(loaded(g).size(), 1u);
    EXPECT_FLOAT_EQ(loaded(g)[0]->GetComponent<Rigidbody2D>()->mass, 7.f);
    g.Step(100);
    expectFiniteWorld(g);
}

TEST(HostileSaves, HeaderValuesOutsideTheWorldAreReadAsAMissingHeader) {
    struct Case {
        const char *time, *gravity, *h;
        bool damaged;
    } cases[] = {
        {"1", "3e38", "2", true},
        {"1", "-3e38", "2", true},
        {"1", "1e39", "2", true},
        {"1e39", "-9.87", "2", true},
        {"-1", "-9.87", "2", true},
        {"4.5", "-9.87", "2", true},
        {"1", "-9.87", "2147483648", true},
        {"1", "-9.87", "4294967296", true},
        {"1", "-9.87", "1000000", true},
        {"1", "NaN", "2", true},
        // The fastest time factor, no gravity and a paused save are ordinary headers.
        {"1", "100", "2", false},
        {"1", "-100.5", "2", true},

        {"1", "-9.87", "100001", true},
        {"4", "0", "2", false},
        {"0", "-9.81", "2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.time) + " " + c.gravity + " " + c.h);
        SandboxGame g;
        writeWorld("hostile", header(c.time, c.gravity, c.h), {block(0, -100), block(1, -101)});
        Physics2D::SetGravity({0, -2});
        Log::Clear();
        loadFrom(g, "hostile");
        EXPECT_EQ(Log::Count("Settings Load Error"), c.damaged ? 1 : 0);
        EXPECT_EQ(loaded(g).size(), c.damaged ? 0u : 2u);
        EXPECT_EQ(Log::Count("Load Error"), 0) << "a damaged header reads no block file";
        if (c.damaged) {
            EXPECT_EQ(Physics2D::gravity(), (Vector2{0, -9.87f}));
        }

        // Applying the header: a damaged one gives the defaults, never its values.
        Time::timeScale = 2;
        Physics2D::SetGravity({0, -2});
        g.world().LoadSettings();
        if (c.damaged) {
            EXPECT_EQ(Time::timeScale, 1.f);
            EXPECT_EQ(Physics2D::gravity(), (Vector2{0, -9.87f}));
        } else {
            EXPECT_EQ(Time::timeScale, std::stof(c.time));
            EXPECT_EQ(Physics2D::gravity(), (Vector2{0, std::stof(c.gravity)}));
        }
        g.Step(100);
        expectFiniteWorld(g);
    }
}

TEST(HostileSaves, ANegativeCountIsAWorldOfNoBlocksWhoseTimeAndGravityApply) {
    SandboxGame g;
    writeWorld("none", header("2", "-3", "-5"), {block(0, -100)});
    Physics2D::SetGravity({0, -7});
    Log::Clear();
    loadFrom(g, "none");
    EXPECT_EQ(Log::Count("Settings Load Error"), 0);
    EXPECT_EQ(Log::Count("Load Error"), 0);
    EXPECT_TRUE(loaded(g).empty());
    EXPECT_EQ(Physics2D::gravity(), (Vector2{0, -7})) << "loading does not apply the header";
    g.world().LoadSettings();
    EXPECT_EQ(Time::timeScale, 2.f);
    EXPECT_EQ(Physics2D::gravity(), (Vector2{0, -3}));
}

TEST(HostileSaves, AHugeBlockFileIsDamagedWithoutBeingParsed) {
    // 2 MB of keys the record does not have, around an ordinary block.
    std::string big = R"({"item":2,"tagg":"block","x":-101,"y":1,"scaleX":1,"scaleY":1)";
    for (int i = 0; big.size() < 2'100'000; ++i)
        big += ",\"k" + std::to_string(i) + "\":" + std::to_string(i);
    big += "}";
    SandboxGame g;
    writeWorld("big", header("1", "-9.87", "2"), {block(0, -100), big});
    Log::Clear();
    loadFrom(g, "big");
    EXPECT_EQ(Log::Count("Load Error"), 1);
    EXPECT_EQ(loaded(g).size(), 1u);
    EXPECT_TRUE(Log::Contains("larger than"));

    // The same unknown keys in a file of ordinary size are simply ignored.
    std::string fine = R"({"item":2,"tagg":"block","x":-101,"y":1,"scaleX":1,"scaleY":1)";
    for (int i = 0; i < 3000; ++i) fine += ",\"k" + std::to_string(i) + "\":" + std::to_string(i);
    fine += "}";
    ASSERT_LT(fine.size(), 60'000u);
    writeWorld("big", header("1", "-9.87", "2"), {block(0, -100), fine});
    Log::Clear();
    loadFrom(g, "big");
    EXPECT_EQ(Log::Count("Load Error"), 0);
    EXPECT_EQ(loaded(g).size(), 2u);
}

TEST(HostileSaves, ARecordFileOf64KiBIsReadAndOneByteMoreIsDamaged) {
    for (const size_t size : {size_t(65536), size_t(65537)}) {
        SCOPED_TRACE(size);
        std::string text = block(2, -101);
        text.resize(size, ' ');  // JSON allows the trailing spaces
        SandboxGame g;
        writeWorld("edge", header("1", "-9.87", "1"), {text});
        Log::Clear();
        loadFrom(g, "edge");
        EXPECT_EQ(loaded(g).size(), size == 65536 ? 1u : 0u);
        EXPECT_EQ(Log::Count("Load Error"), size == 65536 ? 0 : 1);
    }
}

TEST(HostileSaves, AHugeHeaderFileIsReadAsMissing) {
    std::string big = R"({"saveid":"w","time":2,"gravity":-3,"h":1)";
    while (big.size() < 100'000)
        big += R"(,"pad":"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx")";
    big += "}";
    SandboxGame g;
    writeWorld("bighead", big, {block(0, -100)});
    Log::Clear();
    loadFrom(g, "bighead");
    EXPECT_EQ(Log::Count("Settings Load Error"), 1);
    EXPECT_TRUE(loaded(g).empty());
}

TEST(HostileSaves, AMillionBlockHeaderWithNoFilesLoadsNothingAndBarelyLogs) {
    SandboxGame g;
    writeWorld("million", header("1", "-9.87", "1000000"), {});
    Log::Clear();
    loadFrom(g, "million");
    EXPECT_EQ(Log::Count("Settings Load Error"), 1);
    EXPECT_EQ(Log::Count("Load Error"), 0);
    EXPECT_LE(Log::Entries().size(), 5u);
    EXPECT_TRUE(loaded(g).empty());
}

TEST(HostileSaves, OneLoadLogsTheFirstTenMissingFilesThenOneSummary) {
    // 5,000 block files counted, two present (0 and 4,999), the rest missing.
    SandboxGame g;
    writeWorld("sparse", header("1", "-9.87", "5000"), {block(0, -100)});
    ASSERT_TRUE(Files::WriteText(worldFolder("sparse") + "4999data.txt", block(1, -102)));
    Log::Clear();
    loadFrom(g, "sparse");
    EXPECT_EQ(Log::Count("Load Error"), 10);
    EXPECT_TRUE(Log::Has(
        "Load Error: 4988 more block files of world save \"sparse\" were missing or damaged"));
    EXPECT_LE(Log::Entries().size(), 20u);
    EXPECT_EQ(loaded(g).size(), 2u);

    // The next load has its own budget; a load with one gap writes one line, no summary.
    ASSERT_TRUE(Files::Delete(worldFolder("sparse") + "4999data.txt"));
    writeWorld("sparse", header("1", "-9.87", "2"), {block(0, -100)});
    Log::Clear();
    loadFrom(g, "sparse");
    EXPECT_EQ(Log::Count("Load Error"), 1);
    EXPECT_FALSE(Log::Contains("more block files"));

    // The largest count a header may hold is still a header, its files walked and counted
    // (file 0 is still there).
    writeWorld("sparse", header("1", "-9.87", "100000"), {});
    Log::Clear();
    loadFrom(g, "sparse");
    EXPECT_EQ(Log::Count("Settings Load Error"), 0);
    EXPECT_EQ(Log::Count("Load Error"), 10);
    EXPECT_TRUE(Log::Has(
        "Load Error: 99989 more block files of world save \"sparse\" were missing or damaged"));
}

TEST(HostileSaves, TheGameStartsNormallyOnAHostileLastSaveWithSaveOnExit) {
    SandboxGame g;
    writeWorld("lastsave", header("1e39", "3e38", "3"),
               {block(0, -100, R"("x":1e39)"), block(1, -101), block(2, -102, R"("scaleX":1e30)")});
    Prefs::SetString("saveid", "lastsave");
    Prefs::SetInt("SON", 1);
    Log::Clear();
    g.Restart("Sandbox");
    g.Step(100);
    EXPECT_EQ(Log::Count("Settings Load Error"), 1);
    EXPECT_TRUE(loaded(g).empty()) << "a damaged header counts no blocks";

    // With a sound header the good block comes back and the two hostile ones stay out.
    writeWorld("lastsave", header("1", "-9.87", "3"),
               {block(0, -100, R"("x":1e39)"), block(1, -101), block(2, -102, R"("scaleX":1e30)")});
    Log::Clear();
    g.Restart("Sandbox");
    g.Step(100);
    EXPECT_EQ(Log::Count("Load Error"), 2);
    ASSERT_EQ(loaded(g).size(), 1u);
    EXPECT_EQ(loaded(g)[0]->GetComponent<Type>()->type, 1);
    expectFiniteWorld(g);
}

TEST(HostileSaves, NamesThatAreNotPlainTextOrNameTheFolderAreRefused) {
    for (const char* n : {".", "\xC3", "\xFF", "ab\xC3", "\xC0\xAF", "a\nSettings Load Error",
                          "tab\there", "\xED\xA0\x80", "\xC2\x85"})
        EXPECT_FALSE(GameEngine::IsValidSaveName(n)) << utf8::Printable(n);
    EXPECT_FALSE(GameEngine::IsValidSaveName(std::string("nul\0x", 5)));
    for (const char* n : {"", "castle", "caf\xC3\xA9", ".hidden", "a.b", "\xE2\x9C\x93"})
        EXPECT_TRUE(GameEngine::IsValidSaveName(n)) << n;

    SandboxGame g;
    Prefs::SetString("saveid", ".");
    const auto before = DataFiles();
    Log::Clear();
    g.world().JsonSave();
    EXPECT_EQ(DataFiles(), before) << "\".\" writes nothing into the save folder";
    EXPECT_TRUE(Log::Contains("names the save folder itself"));

    // A newline cannot forge a log line: the refusal shows it escaped, on one line.
    SavePopUp::ShowTypedName(*g.world().saveidtext, "x\nSettings Load Error");
    Log::Clear();
    g.world().ChangeSaveId();
    EXPECT_EQ(Log::Count("Settings Load Error"), 0);
    EXPECT_TRUE(Log::Contains("x\\x0ASettings Load Error"));
    for (const LogEntry& e : Log::Entries()) EXPECT_EQ(e.text.find('\n'), std::string::npos);
}

TEST(HostileSaves, StrayBytesTypedIntoTheSaveNameAreDroppedAndTheGameRunsOn) {
    QuietAdverts quiet;
    SandboxGame g;
    EnterSandbox(g);
    g.Click("SavePanelButton");
    GameObject* o = g.scene().Find("SaveNameInput");
    ASSERT_NE(o, nullptr);
    auto& field = *o->GetComponent<InputField>();
    g.Click("SaveNameInput");
    ASSERT_TRUE(field.isFocused());
    // A lone lead byte, a byte no UTF-8 text holds, an overlong slash and a newline around
    // real letters (one of them two bytes long).
    Input::state().typed = std::string("c\xC3") + "\xFF" + "af\xC3\xA9" + "\xC0\xAF" + "\n!";
    g.Step();
    EXPECT_EQ(field.text, "caf\xC3\xA9!");
    Input::state().enter = true;
    g.Step();
    g.Click("SaveWorldButton");
    g.Step(10);
    EXPECT_EQ(Prefs::GetString("saveid", ""), "caf\xC3\xA9!");
    EXPECT_TRUE(Files::Exists(worldFolder("caf\xC3\xA9!") + "Maindata.txt"));
    EXPECT_EQ(Prefs::GetString("lastSave1", ""), "caf\xC3\xA9!");
}

TEST(HostileSaves, APreferenceThatCannotBeStoredIsRefusedAndLaterWritesGoOn) {
    SandboxGame g;
    Prefs::SetString("saveid", "castle");
    Log::Clear();
    Prefs::SetString("saveid", "\xC3");
    Prefs::SetString("\xFF", "x");
    EXPECT_EQ(Prefs::GetString("saveid", ""), "castle") << "the refused value is not kept";
    EXPECT_FALSE(Prefs::HasKey("\xFF"));
    EXPECT_TRUE(Log::Contains("was not stored"));
    // Later writes reach the file.
    Prefs::SetString("lastSave1", "keep");
    g.Restart("Sandbox");
    EXPECT_EQ(Prefs::GetString("lastSave1", ""), "keep");
    EXPECT_EQ(Prefs::GetString("saveid", ""), "castle");

    // Credentials the same way, and the refused password never reaches the log.
    CredentialStore::Set("psw", "good");
    Log::Clear();
    CredentialStore::Set("psw", "s3cr\xC3");
    EXPECT_EQ(CredentialStore::Get("psw"), "good");
    EXPECT_TRUE(Log::Contains("was not stored"));
    EXPECT_FALSE(Log::Contains("s3cr"));
}

TEST(HostileSaves, ThePlacedBlockCounterStopsAtTheLargestInt) {
    QuietAdverts quiet;
    SandboxGame g;
    EnterSandbox(g);
    GameEngine& w = g.world();
    w.placedBlockCount = INT_MAX - 1;
    w.item = 0;
    w.SpawnBlock(g.Spot(0, 0));
    EXPECT_EQ(w.placedBlockCount, INT_MAX);
    w.SpawnBlock(g.Spot(1, 0));
    w.SpawnBlock(g.Spot(2, 0));
    EXPECT_EQ(w.placedBlockCount, INT_MAX);
    EXPECT_EQ(g.Tagged("block").size(), 3u) << "placing goes on";
}

TEST(HostileSaves, TheNextSaveOfANameRemovesTheTempFilesACrashLeft) {
    SandboxGame g;
    const std::string folder = worldFolder("castle");
    ASSERT_TRUE(Files::CreateDirectory(folder));
    const std::vector<std::string> stale = {".0data.txt.tmp4242-0", ".Maindata.txt.tmp99-7"};
    for (const std::string& f : stale) ASSERT_TRUE(Files::WriteText(folder + f, "{\"ite"));
    ASSERT_TRUE(Files::WriteText(folder + "notes.txt", "mine"));
    // Another world's leftovers are that world's business.
    ASSERT_TRUE(Files::CreateDirectory(worldFolder("other")));
    ASSERT_TRUE(Files::WriteText(worldFolder("other") + ".0data.txt.tmp1-1", "x"));

    Prefs::SetString("saveid", "castle");
    g.world().JsonSave();
    for (const std::string& f : stale) EXPECT_FALSE(Files::Exists(folder + f)) << f;
    EXPECT_TRUE(Files::Exists(folder + "notes.txt"));
    EXPECT_TRUE(Files::Exists(folder + "Maindata.txt"));
    EXPECT_TRUE(Files::Exists(worldFolder("other") + ".0data.txt.tmp1-1"));
}

TEST(HostileSaves, AFailedSaveSaysWhatIsWrong) {
    SandboxGame g;
    // A file where the world folder belongs.
    ASSERT_TRUE(Files::CreateDirectory(SaveFolder()));
    ASSERT_TRUE(Files::WriteText(SaveFolder() + "blocked", "x"));
    Prefs::SetString("saveid", "blocked");
    Log::Clear();
    g.world().JsonSave();
    EXPECT_TRUE(
        Log::Contains("World save \"blocked\" was not written: a file stands where a folder"));
    EXPECT_FALSE(Log::Contains("free some space"));

    // A folder where the header file belongs: the unnamed save writes file by file into the
    // save folder itself (a named save is written into a fresh folder and swapped whole, so
    // nothing of the old folder stands in its way).
    ASSERT_TRUE(Files::CreateDirectory(SaveFolder() + "Maindata.txt"));
    Prefs::SetString("saveid", "");
    Log::Clear();
    g.world().JsonSave();
    EXPECT_TRUE(Log::Contains("World save \"\" was not written: a folder stands where a file"));
    EXPECT_FALSE(Log::Contains("free some space"));
}

TEST(HostileSaves, AHostileSandPictureLeavesTheSmallMapWithoutGroundAndTheGameRunning) {
    // A data chunk that claims 1.6 GB, cut off at 109 bytes; and a file larger than any
    // picture the small map takes.
    std::string claimsHuge = std::string("\x89PNG\r\n\x1a\n", 8) +
                             std::string("\0\0\0\x0dIHDR", 8) +
                             std::string("\0\0\x02\x80\0\0\x01\x68\x08\x06\0\0\0", 13) +
                             std::string("\0\0\0\0", 4) + std::string("\x60\0\0\0IDAT", 8);
    claimsHuge.resize(109, '\0');
    const std::string huge = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(5 << 20, 'x');
    for (const std::string& file : {claimsHuge, huge}) {
        QuietAdverts quiet;
        SandboxGame g;
        ASSERT_TRUE(Files::CreateDirectory(SaveFolder()));
        ASSERT_TRUE(Files::WriteBytes(SaveFolder() + "sandimg.png",
                                      std::vector<std::uint8_t>(file.begin(), file.end())));
        Log::Clear();
        g.Click("PlayButton");
        g.Click("BlockSandboxButton");
        g.Click("SmallMapButton");
        g.StepSeconds(1.5f);
        EXPECT_TRUE(Log::Contains("PngCodec"));
        PanZoom* pz = g.world().gameObject().GetComponent<PanZoom>();
        ASSERT_TRUE(pz && pz->sandboxmaptexture);
        ASSERT_TRUE(pz->sandboxmaptexture->sprite);
        EXPECT_EQ(pz->sandboxmaptexture->sprite->pixelWidth(), 2) << "the picture stays empty";
        if (auto* col = pz->sandboxmaptexture->gameObject().GetComponent<PolygonCollider2D>()) {
            EXPECT_EQ(col->pathCount(), 0);
        }
        g.world().item = 0;
        g.world().SpawnBlock(g.Spot(0, 2));
        g.Step(100);
        expectFiniteWorld(g);
    }
}
