// What a text field keeps of what is typed: whole, well-formed UTF-8 characters only, no
// control characters, so whatever it hands on can be stored and logged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Utf8.h"
#include "platform/input/Input.h"
#include "platform/ui/DefaultControls.h"
#include "platform/ui/InputField.h"
#include "support/Harness.h"

namespace kestrel {
namespace {

TEST(InputFieldText, BrokenBytesAndControlsAreDroppedAsTheyAreTyped) {
    testing::Game game;
    Canvas& c = DefaultControls::CreateCanvas(game.scene(), "Canvas");
    InputField& field =
        DefaultControls::CreateInputField(c.gameObject(), "Name", {0, 0}, {400, 60});
    std::vector<std::string> changes;
    field.onValueChanged.AddListener([&](std::string t) { changes.push_back(t); });
    struct Case {
        std::string typed, kept;
    } cases[] = {
        {"\xC3", ""},  // a lone lead byte
        {"\xFF", ""},  // never part of UTF-8
        {"a\xC3"
         "b",
         "ab"},  // lead byte cut off by a letter
        {"\xC0\xAF"
         "x",
         "x"},  // overlong "/"
        {"\xED\xA0\x80"
         "y",
         "y"},                                     // a surrogate
        {"caf\xC3\xA9", "caf\xC3\xA9"},            // a two-byte letter stays whole
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // four bytes
        {"l1\nl2\r\t\x7F", "l1l2"},                // C0 controls and DEL
        {"n\xC2\x85"
         "e",
         "ne"},  // NEL, a C1 control
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(utf8::Printable(k.typed));
        field.text.clear();
        changes.clear();
        field.ProcessTyping(k.typed, false, false);
        EXPECT_EQ(field.text, k.kept);
        EXPECT_TRUE(utf8::IsPlainText(field.text));
        EXPECT_EQ(changes.size(), k.kept.empty() ? 0u : 1u) << "nothing kept, nothing changed";
    }
    // The limit counts whole characters, and a broken byte does not use one up.
    field.text.clear();
    field.characterLimit = 3;
    field.ProcessTyping("\xC3\xA9\xFF\xC3\xA9\xC3\xA9\xC3\xA9", false, false);
    EXPECT_EQ(field.text, "\xC3\xA9\xC3\xA9\xC3\xA9");
}

}  // namespace
}  // namespace kestrel
