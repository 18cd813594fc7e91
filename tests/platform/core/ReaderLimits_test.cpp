// What the core readers and stores do with text and files from outside: strict UTF-8,
// numbers a field cannot hold, stores that refuse what they cannot keep, a broken
// credential file set aside privately, and a log file that stays bounded.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <string>

#include "platform/core/Files.h"
#include "platform/core/JsonRecord.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Utf8.h"
#include "support/Harness.h"

using namespace kestrel;
using kestrel::testing::Game;

namespace {

// The members are deliberately narrow: JSON text can spell integers and decimals that neither an
// int nor a float can hold, and the limit tests below aim at exactly those.
struct Rec {
    int count = 0;
    float value = 0;
    std::string name;
};
// The member names double as the JSON keys, so renaming one here changes which text FromJson
// accepts.
KESTREL_JSON_RECORD(Rec, count, value, name)

unsigned modeOf(const std::string& path) {
    struct stat st {};
    // A missing file gives mode 0, which matches neither 0600 nor 0644, so the mode checks below
    // fail instead of passing by accident.
    if (stat(path.c_str(), &st) != 0) return 0;
    // st_mode also carries the file type; the mask keeps the nine permission bits, so 0100644
    // becomes 0644.
    return st.st_mode & 0777;
}

TEST(Utf8, StrictDecodingDropsEveryMalformedSequence) {
    struct Case {
        std::string in, kept;
    } cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},                                      // two-byte letter
        {"\xE2\x9C\x93 \xF0\x9F\x98\x80", "\xE2\x9C\x93 \xF0\x9F\x98\x80"},  // 3 and 4 bytes
        {"a\xC3", "a"},                                                      // lead byte at the end
        {"\xC3(", "("},            // lead byte without continuation
        {"\xFF\xFEx", "x"},        // never in UTF-8
        {"\x80x", "x"},            // stray continuation
        {"\xC0\xAF", ""},          // overlong "/"
        {"\xE0\x80\xAF", ""},      // overlong, three bytes
        {"\xED\xA0\x80", ""},      // surrogate
        {"\xF4\x90\x80\x80", ""},  // above U+10FFFF
        {"\xF0\x9F\x98", ""},      // cut short
        // Either side of each boundary of the rules.
        {"\xC1\xBF", ""},
        {"\xC2\x80", "\xC2\x80"},
        {"\xE0\x9F\xBF", ""},
        {"\xE0\xA0\x80", "\xE0\xA0\x80"},
        {"\xED\x9F\xBF", "\xED\x9F\xBF"},
        {"\xED\xBF\xBF", ""},
        {"\xEE\x80\x80", "\xEE\x80\x80"},
        {"\xF0\x8F\xBF\xBF", ""},
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
    };
    for (const Case& c : cases) {
        // The inputs are often broken UTF-8, so the trace shows them escaped.
        SCOPED_TRACE(utf8::Printable(c.in));
        EXPECT_EQ(utf8::DropInvalid(c.in), c.kept);
        // The table needs no column for validity: text is valid exactly when nothing was dropped
        // from it. "a\xC3" keeps just "a", so it must also be reported invalid.
        EXPECT_EQ(utf8::IsValid(c.in), c.in == c.kept);
    }
    // Plain text is a narrower notion than valid UTF-8. The newline and the C1 controls here
    // decode correctly and are still refused because they are control characters.
    EXPECT_FALSE(utf8::IsPlainText("a\nb"));
    EXPECT_FALSE(utf8::IsPlainText("\x7F"));
    EXPECT_FALSE(utf8::IsPlainText("\xC2\x85"));  // NEL, a C1 control
    EXPECT_FALSE(utf8::IsPlainText("\xC2\x9F"));
    EXPECT_FALSE(utf8::IsPlainText("\x1F"));
    // C1 controls end at U+009F, encoded C2 9F. The next code, C2 A0, is a no-break space and is
    // accepted, as are the space and "~", the last printable ASCII character before 7F.
    EXPECT_TRUE(utf8::IsPlainText("\xC2\xA0 ~"));
    EXPECT_TRUE(utf8::IsPlainText("caf\xC3\xA9"));
    // The backslash itself is doubled, so a literal backslash in the input cannot be mistaken for
    // the start of an escaped byte.
    EXPECT_EQ(utf8::Printable("a\nb\\c\xFF"), "a\\x0Ab\\\\c\\xFF");
}

// A number out of range fails the whole read; it is neither clamped nor wrapped. 4294967296 is 2
// to the power 32, so cutting it to 32 bits would quietly give 0, and 1e39 would become infinity
// as a float.
TEST(JsonRecord, NumbersTheFieldCannotHoldFailTheRead) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {R"({"count":2147483647})", true},
        {R"({"count":-2147483648})", true},
        {R"({"count":2147483648})", false},
        {R"({"count":4294967296})", false},
        {R"({"count":-2147483649})", false},
        {R"({"count":18446744073709551615})", false},
        {R"({"value":3.4e38})", true},
        {R"({"value":1e39})", false},
        {R"({"value":-1e39})", false},
        {R"({"value":1e400})", false},
        {R"({"value":NaN})", false},
        {R"({"value":-Infinity})", false},
        {R"({"value":5})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Rec r;
        EXPECT_EQ(FromJson(c.text, r), c.ok);
    }
    // The table looks at the result alone, so the largest accepted values are read once more to
    // see that they arrive unchanged.
    Rec r;
    ASSERT_TRUE(FromJson(R"({"count":2147483647,"value":3.4e38})", r));
    EXPECT_EQ(r.count, 2147483647);
    EXPECT_EQ(r.value, 3.4e38f);
}

TEST(JsonRecord, UnknownKeysAreDroppedWhileKnownOnesAnywhereInTheObjectAreRead) {
    std::string text = "{";
    // The unknown members come first, so the reader must get past 200000 of them to reach the real
    // keys. Each holds a "count" of its own, and a search for the first "count" in the text would
    // find 9 instead of 3.
    for (int i = 0; i < 200000; ++i) text += "\"k" + std::to_string(i) + "\":{\"count\":9},";
    text += R"("name":"last","count":3,"value":0.5})";
    Rec r;
    ASSERT_TRUE(FromJson(text, r));
    EXPECT_EQ(r.count, 3) << "a nested object under an unknown key is not the record's";
    EXPECT_EQ(r.name, "last");
    EXPECT_EQ(r.value, 0.5f);
}

// The order of the members matters: the expected records below are filled by position. {2, 0, 0,
// false, ""} sets n, u, f, b and s and leaves d at its default of 0, which is why d stands last. A
// new member belongs after it, or the rows change meaning.
struct Flat {
    int n = 0;
    unsigned u = 0;
    float f = 0;
    bool b = false;
    std::string s;
    double d = 0;
};
KESTREL_JSON_RECORD(Flat, n, u, f, b, s, d)

TEST(JsonRecord, AFlatRecordReadsTheSameFromEveryFormOfJson) {
    // The short forms the game writes and the ones it never writes (escapes, spacing,
    // nesting, repeats, long numbers) must give the same record, and broken text none.
    struct Case {
        std::string text;
        bool ok;
        Flat want;
    } cases[] = {
        {R"({"n":-7,"u":7,"f":-0.5,"b":true,"s":"block"})", true, {-7, 7, -0.5f, true, "block"}},
        {R"({"s":"block","b":false,"f":2.5e-3,"u":0,"n":-2147483648})",
         true,
         {-2147483647 - 1, 0, 0.0025f, false, "block"}},
        {" \t\r\n{ \"n\" : 1 ,\n \"s\" : \"a b\" } \n", true, {1, 0, 0, false, "a b"}},
        {"{}", true, {}},
        {"{ }", true, {}},
        // A later value of a key replaces the earlier one.
        {R"({"n":1,"n":2})", true, {2, 0, 0, false, ""}},
        {R"({"n":"one","n":3})", true, {3, 0, 0, false, ""}},
        {R"({"n":3,"n":"one"})", false, {}},
        {R"({"s":"a\"b\\c\u00e9\/"})", true, {0, 0, 0, false, "a\"b\\c\xC3\xA9/"}},
        {"{\"s\":\"caf\xC3\xA9\"}", true, {0, 0, 0, false, "caf\xC3\xA9"}},
        {R"({"s":"a\u0000b"})", true, {0, 0, 0, false, std::string("a\0b", 3)}},
        {R"({"x":[1,{"n":5}],"y":{"n":6},"n":2})", true, {2, 0, 0, false, ""}},
        {R"({"x":null,"y":true,"z":-1.5e7,"w":"text","n":3})", true, {3, 0, 0, false, ""}},
        {R"({"f":5,"u":4294967295})", true, {0, 4294967295u, 5, false, ""}},
        {R"({"f":-123456789012345678901234})", true, {0, 0, -1.2345679e23f, false, ""}},
        {R"({"f":1e-400})", true, {}},
        // Decimal numbers read as the nearest double, short or long.
        {R"({"d":0.1})", true, {0, 0, 0, false, "", 0.1}},
        {R"({"d":0.30000000000000004})", true, {0, 0, 0, false, "", 0.30000000000000004}},
        {R"({"d":-123456789.123456789})", true, {0, 0, 0, false, "", -123456789.123456789}},
        {R"({"d":1.5E-10})", true, {0, 0, 0, false, "", 1.5e-10}},
        {R"({"d":1e22})", true, {0, 0, 0, false, "", 1e22}},
        {R"({"d":1e23})", true, {0, 0, 0, false, "", 1e23}},
        {R"({"d":9007199254740993.0})", true, {0, 0, 0, false, "", 9007199254740992.0}},
        {R"({"d":0.000000000000000000000000000001})", true, {0, 0, 0, false, "", 1e-30}},
        {R"({"d":2.2250738585072014e-308})", true, {0, 0, 0, false, "", 2.2250738585072014e-308}},
        {R"({"d":1.7976931348623157e+308})", true, {0, 0, 0, false, "", 1.7976931348623157e308}},
        {R"({"u":-1})", false, {}},
        {R"({"u":4294967296})", false, {}},
        {R"({"n":1.0})", false, {}},
        {R"({"n":1e2})", false, {}},
        {R"({"n":null})", false, {}},
        {R"({"b":1})", false, {}},
        {R"({"s":5})", false, {}},
        {R"({"f":"5"})", false, {}},
        {R"({"n":01})", false, {}},
        {R"({"n":1.})", false, {}},
        {R"({"n":.5})", false, {}},
        {R"({"n":+1})", false, {}},
        {R"({"n":-})", false, {}},
        {R"({"n":1,})", false, {}},
        {R"({"n":1 "s":"a"})", false, {}},
        {R"({"n":1}x)", false, {}},
        {R"({"n":1} {})", false, {}},
        {R"({"n":1}/*note*/)", false, {}},
        {R"({'n':1})", false, {}},
        {R"({"n":tru})", false, {}},
        {R"({"s":"a)", false, {}},
        {"{\"s\":\"a\tb\"}", false, {}},  // a raw tab inside a string
        {"{\"s\":\"\xFF\"}", false, {}},  // not UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8::Printable(c.text));
        Flat r;
        // A wrong result ends the test here, because comparing the fields of a record that should
        // not have been read, or was not, would add nothing but noise.
        ASSERT_EQ(FromJson(c.text, r), c.ok);
        // For refused text only the result counts. What a failed read leaves in the record is not
        // compared, so those rows leave the expected record empty.
        if (!c.ok) continue;
        EXPECT_EQ(r.n, c.want.n);
        EXPECT_EQ(r.u, c.want.u);
        EXPECT_EQ(r.f, c.want.f);
        EXPECT_EQ(r.b, c.want.b);
        EXPECT_EQ(r.s, c.want.s);
        // Exact equality is intended, with no tolerance. 9007199254740993 is 2 to the power 53
        // plus 1, halfway between two doubles, and has to round to the even neighbour
        // 9007199254740992.
        EXPECT_EQ(r.d, c.want.d);
    }
    // Zero and minus zero compare equal, so the table could not notice a lost sign; signbit can.
    Flat z;
    ASSERT_TRUE(FromJson(R"({"d":-0.0,"f":-0.0})", z));
    EXPECT_TRUE(std::signbit(z.d));
    EXPECT_TRUE(std::signbit(z.f));
}

TEST(Prefs, IntegersBeyondAnIntReadAsTheDefault) {
    Game g;
    ASSERT_TRUE(
        Files::WriteText(g.dataDir() + "/prefs.json",
                         R"({"bc":4294967296,"SON":-2147483649,"ok":-5,"max":2147483647})"));
    // The file was written past the store, so a restart is needed for Prefs to read it.
    g.Restart();
    // Unlike a record, the store does not fail as a whole: the two numbers an int cannot hold fall
    // back to 7, while "ok" and "max" from the same file still read normally.
    EXPECT_EQ(Prefs::GetInt("bc", 7), 7);
    EXPECT_EQ(Prefs::GetInt("SON", 7), 7);
    EXPECT_EQ(Prefs::GetInt("ok", 7), -5);
    EXPECT_EQ(Prefs::GetInt("max", 7), 2147483647);
}

TEST(Prefs, ValuesThatAreNotUtf8AreRefusedAndNothingThrows) {
    Game g;
    // A good value goes in first, so that a refused write can be told from one that erases or
    // replaces it.
    Prefs::SetString("saveid", "castle");
    // The last value starts with good text, so looking at the first byte alone would not catch it.
    for (const char* bad : {"\xC3", "\xFF", "ok\xC0\xAF"}) {
        SCOPED_TRACE(utf8::Printable(bad));
        // Cleared each round, so the message must come from this round's calls; one from any of
        // the three is enough.
        Log::Clear();
        EXPECT_NO_THROW(Prefs::SetString("saveid", bad));
        // A key is written to the same JSON file as its value and is held to the same rule.
        EXPECT_NO_THROW(Prefs::SetString(bad, "value"));
        EXPECT_NO_THROW(CredentialStore::Set("psw", bad));
        EXPECT_TRUE(Log::Contains("was not stored"));
    }
    EXPECT_EQ(Prefs::GetString("saveid"), "castle");
    // A later good write and a restart show that the refused entries have not spoiled the saved
    // file.
    Prefs::SetInt("bc", 3);
    g.Restart();
    EXPECT_EQ(Prefs::GetString("saveid"), "castle");
    EXPECT_EQ(Prefs::GetInt("bc"), 3);
}

TEST(CredentialStore, ABrokenFileIsSetAsideReadableByTheUserOnly) {
    Game g;
    const std::string path = g.dataDir() + "/credentials.json";
    // The text ends after a comma, so it is not valid JSON, yet it still contains a token that
    // others could read at mode 0644.
    ASSERT_TRUE(Files::WriteText(path, R"({"token":"abc",)", 0644));
    // Confirms the starting mode; without this, a file that was 0600 all along would pass the
    // check further down.
    ASSERT_EQ(modeOf(path), 0644u);
    g.Restart();
    EXPECT_TRUE(Log::Contains("could not be read"));
    ASSERT_TRUE(Files::Exists(path + ".corrupt"));
    EXPECT_EQ(modeOf(path + ".corrupt"), 0600u);
    // Nothing is salvaged from the broken text: the token reads as absent, not as "abc".
    EXPECT_EQ(CredentialStore::Get("token"), "");

    // The preference file is no secret: set aside as it was.
    ASSERT_TRUE(Files::WriteText(g.dataDir() + "/prefs.json", "{oops", 0644));
    g.Restart();
    EXPECT_EQ(modeOf(g.dataDir() + "/prefs.json.corrupt"), 0644u);
}

TEST(Log, TheLogFileIsRotatedBeforeItGrowsPastOneMebibyte) {
    Game g;
    const std::string path = g.dataDir() + "/kestrel.log";
    // At 200 characters, 12000 lines come to at least 2400000 bytes, more than twice 1048576. The
    // log therefore has to rotate more than once, and the second rotation must replace the first
    // ".1" file.
    const std::string line(200, 'x');
    for (int i = 0; i < 12000; ++i) Log::Info(line);  // about 2.4 MB in all
    ASSERT_TRUE(Files::Exists(path + ".1"));
    const auto now = Files::ReadText(path), old = Files::ReadText(path + ".1");
    ASSERT_TRUE(now && old);
    // The 256 bytes of slack leave room for about one line of 200 characters with whatever is
    // written around it.
    EXPECT_LE(now->size(), 1024u * 1024u + 256u);
    EXPECT_LE(old->size(), 1024u * 1024u + 256u);
    // The older file must be nearly full, which shows that rotation waits for the limit instead of
    // happening early.
    EXPECT_GT(old->size(), 1024u * 1024u - 256u);
    // Writing must carry on in the file at the original path after the rotations.
    Log::Info("the newest line");
    EXPECT_NE(Files::ReadText(path)->find("the newest line"), std::string::npos);
    EXPECT_FALSE(Files::Exists(path + ".2")) << "one older file is kept";
}

}  // namespace
