#pragma once
/// The platform the game runs on, for services that pick per-platform ids (the advert
/// game id and ad unit). Set at build time; tests may change `current`.
#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace kestrel {

enum class RuntimePlatform { Linux, Windows, MacOS, Android, IPhone };

struct DevicePlatform {
#if defined(__APPLE__) && TARGET_OS_IPHONE
    static inline RuntimePlatform current = RuntimePlatform::IPhone;
#elif defined(__APPLE__)
    static inline RuntimePlatform current = RuntimePlatform::MacOS;
#elif defined(__ANDROID__)
    static inline RuntimePlatform current = RuntimePlatform::Android;
#elif defined(_WIN32)
    static inline RuntimePlatform current = RuntimePlatform::Windows;
#else
    static inline RuntimePlatform current = RuntimePlatform::Linux;
#endif
};

}  // namespace kestrel
