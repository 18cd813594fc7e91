#include "platform/ui/InputField.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Utf8.h"
#include "platform/ui/EventSystem.h"

namespace kestrel {

namespace {
// Number of code points in UTF-8 text (continuation bytes are 10xxxxxx).
int codePoints(const std::string& s) {
    int n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

void popCodePoint(std::string& s) {
    while (!s.empty()) {
        unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}
}  // namespace

std::string InputField::displayText() const {
    if (contentType != ContentType::Password) return text;
    std::string dots;
    for (int i = codePoints(text); i > 0; --i) dots += "\xE2\x80\xA2";  // U+2022 bullet
    return dots;
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    gameObject().scene().GetOrAddSystem<EventSystem>().SetFocus(this);
}

void InputField::DeactivateInputField() {
    if (auto* es = gameObject().scene().GetSystem<EventSystem>(); es && es->focused() == this) {
        es->SetFocus(nullptr);
        return;
    }
    if (focused_) {
        focused_ = false;
        UpdateVisuals();
        onEndEdit.Invoke(text);
    }
}

void InputField::ProcessTyping(const std::string& typed, bool backspace, bool enter) {
    std::string before = text;
    if (backspace) popCodePoint(text);
    for (std::size_t i = 0; i < typed.size();) {
        // Whole, well-formed code points only: a stray or broken byte is dropped, so the
        // text stays valid UTF-8 and the limit never splits a character.
        char32_t cp;
        const std::size_t len = utf8::DecodeAt(typed, i, cp);
        if (len == 0) {
            ++i;
            continue;
        }
        // A single-line field takes no control characters.
        if (!utf8::IsControl(cp)) {
            if (characterLimit > 0 && codePoints(text) >= characterLimit) break;
            text.append(typed, i, len);
        }
        i += len;
    }
    if (text != before) {
        UpdateVisuals();
        onValueChanged.Invoke(text);
    }
    if (enter) DeactivateInputField();
}

void InputField::OnPointerDown(const PointerEventData&) {
    ActivateInputField();
}

void InputField::UpdateVisuals() {
    if (Text* t = textComponent.get()) {
        std::string shown = displayText();
        // A caret while focused, blinking twice a second.
        if (focused_ && static_cast<long long>(Time::unscaledTime * 2.0) % 2 == 0) shown += "|";
        t->text = shown;
    }
    if (Text* p = placeholder.get()) p->enabled = text.empty() && !focused_;
}

void InputField::OnDestroy() {
    // A field that goes away ends its edit silently; the scene may be tearing down.
    if (auto* es = gameObject().scene().GetSystem<EventSystem>(); es && es->focused() == this)
        es->DropFocus();
    focused_ = false;
}

}  // namespace kestrel
