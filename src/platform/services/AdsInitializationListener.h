#pragma once
/// Told how the advertising service's initialisation ended.
#include <string>

#include "platform/services/AdsErrors.h"

namespace kestrel {

class AdsInitializationListener {
  public:
    virtual ~AdsInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(AdsInitializationError error,
                                        const std::string& message) = 0;
};

}  // namespace kestrel
