#pragma once
/// A single-line text entry. A press on it gives it the focus (a press anywhere else
/// takes it away); while focused it takes the typed text, backspace and enter from the
/// input state. Enter or losing the focus ends the edit and runs onEndEdit with the text.
/// With contentType Password the label shows a dot per character while `text` keeps what
/// was typed.
#include <string>

#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"

namespace kestrel {

class InputField : public Selectable {
  public:
    enum class ContentType { Standard, Password };

    /// What was typed (never the dots).
    std::string text;
    ContentType contentType = ContentType::Standard;
    /// Most characters accepted; 0 for no limit.
    int characterLimit = 0;
    /// Shows the text (or dots); written at every layout pass.
    Ref<Text> textComponent;
    /// Shown while the text is empty.
    Ref<Text> placeholder;
    UIEvent<std::string> onValueChanged;
    UIEvent<std::string> onEndEdit;

    bool isFocused() const { return focused_; }
    /// Takes the focus from code.
    void ActivateInputField();
    /// Gives the focus up; runs onEndEdit when it was focused.
    void DeactivateInputField();

    /// What the label shows: the text, or a dot per character for a password.
    std::string displayText() const;

    /// Applies typed text, backspace and enter; called by the event system while focused.
    void ProcessTyping(const std::string& typed, bool backspace, bool enter);

    void OnPointerDown(const PointerEventData&) override;
    void UpdateVisuals() override;
    void OnDestroy() override;
    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<InputField>(*this);
    }

  private:
    friend class EventSystem;
    bool focused_ = false;
};

}  // namespace kestrel
