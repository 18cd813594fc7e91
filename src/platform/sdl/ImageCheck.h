#pragma once
/// `kestrel --check-image FILE.png`: whether a picture shows anything, for CI.
#include <string>

namespace kestrel {

class ImageCheck {
  public:
    /// 0 when the PNG holds more than one distinct colour; otherwise prints why and
    /// returns 1 (also for a file that cannot be read or decoded).
    static int Run(const std::string& path);
};

}  // namespace kestrel
