#pragma once
/// The window's (or headless frame's) size in pixels.
namespace kestrel {

struct Screen {
    static inline int width = 1280;
    static inline int height = 720;
};

}  // namespace kestrel
