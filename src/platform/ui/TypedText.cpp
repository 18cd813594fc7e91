#include "platform/ui/TypedText.h"

#include "platform/core/GameObject.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace kestrel {

namespace {
const InputField* fieldShowing(const GameObject* o, const Text* label) {
    if (!o) return nullptr;
    for (auto* f : o->GetComponents<InputField>())
        if (f->textComponent.get() == label) return f;
    return nullptr;
}
}  // namespace

std::string TypedText(const Text* label) {
    if (!label) return {};
    const GameObject& own = label->gameObject();
    // The display label sits on the field's object or on one of its children.
    if (const InputField* f = fieldShowing(&own, label)) return f->text;
    if (const InputField* f = fieldShowing(own.parent(), label)) return f->text;
    return label->text;
}

}  // namespace kestrel
