/*
 * Passes one ad unit to the advertising service and takes the outcome through the listener
 * methods, since each request hands over this object as the listener. Awake has to choose the unit
 * before Start loads it, and AdShow later uses the same one. Start makes the only load request
 * here, so a failed load is logged and not repeated.
 */
#include "Scripts/ShowAd.h"

#include "platform/core/Log.h"
#include "platform/services/AdvertisingService.h"
#include "platform/services/DevicePlatform.h"

using namespace kestrel;

void ShowAd::Awake() {
    // Every platform other than iPhone gets the default unit.
    _adUnitId =
        DevicePlatform::current == RuntimePlatform::IPhone ? _iPhoneAdUnitId : _defaultAdUnitId;
}

void ShowAd::Start() {
    LoadAd();
}

void ShowAd::AdShow() {
    AdvertisingService::Current().Show(_adUnitId, this);
}

void ShowAd::LoadAd() {
    AdvertisingService::Current().Load(_adUnitId, this);
}

void ShowAd::OnAdsAdLoaded(const std::string&) {}

void ShowAd::OnAdsFailedToLoad(const std::string& adUnitId, AdsLoadError error,
                               const std::string& message) {
    Log::Infof("Error loading Ad Unit: {} - {} - {}", adUnitId, ToString(error), message);
}

void ShowAd::OnAdsShowFailure(const std::string& adUnitId, AdsShowError error,
                              const std::string& message) {
    Log::Infof("Error showing Ad Unit {}: {} - {}", adUnitId, ToString(error), message);
}

void ShowAd::OnAdsShowStart(const std::string&) {}
void ShowAd::OnAdsShowClick(const std::string&) {}
void ShowAd::OnAdsShowComplete(const std::string&, AdsShowCompletionState) {}
