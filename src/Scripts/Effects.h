#pragma once
/// Small shared steps of the explosives: copying an effect template to where a blast
/// happens, and reporting a template that lacks a required reference.
#include "platform/core/Object.h"

namespace kestrel {
class GameObject;
}

class Effects {
  public:
    /// Copies `effect` and moves the copy to `at`'s world position. An unset effect is
    /// logged (naming `owner`'s component and field, so the template can be fixed) and
    /// nothing is copied. Returns the copy or nullptr.
    static kestrel::GameObject* CopyTo(const kestrel::Ref<kestrel::GameObject>& effect,
                                       const kestrel::GameObject& at, const char* component,
                                       const char* field);
    /// Logs once per component and field that a required reference is missing.
    static void Missing(const kestrel::GameObject& owner, const char* component, const char* field);
};
