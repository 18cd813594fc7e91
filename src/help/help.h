#pragma once
/// The help panel on the object tagged "settings": one page per picture, each with its
/// caption. While it is open the world places no blocks.
#include <array>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"

namespace kestrel {
class Text;
class Image;
class Sprite;
}  // namespace kestrel

class help : public kestrel::Behaviour<help> {
  public:
    /// The help panel is open.
    bool OptionsON = false;
    kestrel::Ref<kestrel::GameObject> panel;
    /// Index of the page that the next `Next` shows.
    int helpT = 0;
    kestrel::Ref<kestrel::Text> helpText;
    kestrel::Ref<kestrel::Image> helpImg;
    /// One picture per page.
    std::vector<std::shared_ptr<kestrel::Sprite>> imgs;

    /// The captions of pages 0 to 10; later pages keep caption 10.
    static const std::array<const char*, 11>& Captions();

    void Start() override;
    /// The Help button: opens the panel at page 0, or closes it.
    void ButtonPress();
    /// The next-page control; past the last picture it closes the panel.
    void Next();
};
