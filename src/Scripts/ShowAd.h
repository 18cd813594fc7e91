#pragma once
/// The interstitial advert on the object tagged "ad": picks the platform's ad unit, loads
/// it once when the scene starts and shows it whenever asked. Outcomes are only logged.
#include <string>

#include "platform/core/Engine.h"
#include "platform/services/AdsLoadListener.h"
#include "platform/services/AdsShowListener.h"

class ShowAd : public kestrel::Behaviour<ShowAd>,
               public kestrel::AdsLoadListener,
               public kestrel::AdsShowListener {
  public:
    /// Chooses the ad unit of the running platform.
    void Awake() override;
    /// Loads the unit once.
    void Start() override;

    /// Asks the service to show the unit; nothing is tested first.
    void AdShow();
    /// Asks the service to load the unit.
    void LoadAd();

    void OnAdsAdLoaded(const std::string& adUnitId) override;
    void OnAdsFailedToLoad(const std::string& adUnitId, kestrel::AdsLoadError error,
                           const std::string& message) override;
    void OnAdsShowFailure(const std::string& adUnitId, kestrel::AdsShowError error,
                          const std::string& message) override;
    void OnAdsShowStart(const std::string& adUnitId) override;
    void OnAdsShowClick(const std::string& adUnitId) override;
    void OnAdsShowComplete(const std::string& adUnitId,
                           kestrel::AdsShowCompletionState state) override;

    /// The unit in use.
    const std::string& adUnitId() const { return _adUnitId; }

  private:
    std::string _defaultAdUnitId = "Interstitial_Default";
    std::string _iPhoneAdUnitId = "Interstitial_iPhone";
    std::string _adUnitId;
};
