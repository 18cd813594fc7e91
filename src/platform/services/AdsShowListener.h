#pragma once
/// Told what became of a show request: it failed, or it started, was clicked and ended.
#include <string>

#include "platform/services/AdsErrors.h"

namespace kestrel {

class AdsShowListener {
  public:
    virtual ~AdsShowListener() = default;
    virtual void OnAdsShowFailure(const std::string& adUnitId, AdsShowError error,
                                  const std::string& message) = 0;
    virtual void OnAdsShowStart(const std::string& adUnitId) = 0;
    virtual void OnAdsShowClick(const std::string& adUnitId) = 0;
    virtual void OnAdsShowComplete(const std::string& adUnitId, AdsShowCompletionState state) = 0;
};

}  // namespace kestrel
