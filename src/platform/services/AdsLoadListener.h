#pragma once
/// Told how loading an ad unit ended.
#include <string>

#include "platform/services/AdsErrors.h"

namespace kestrel {

class AdsLoadListener {
  public:
    virtual ~AdsLoadListener() = default;
    virtual void OnAdsAdLoaded(const std::string& adUnitId) = 0;
    virtual void OnAdsFailedToLoad(const std::string& adUnitId, AdsLoadError error,
                                   const std::string& message) = 0;
};

}  // namespace kestrel
