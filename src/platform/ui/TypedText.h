#pragma once
/// What the player typed into the field a label belongs to. A password field's label
/// shows a dot per character; code that sends or stores the entry must read the field's
/// text, never those dots. For a label that is no field's display it is the label's text.
#include <string>

namespace kestrel {

class Text;

/// The typed text behind `label` (empty for a missing label).
std::string TypedText(const Text* label);

}  // namespace kestrel
