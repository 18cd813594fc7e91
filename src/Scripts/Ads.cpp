/*
 * Starts the advertising service as soon as the component awakes and registers the component as
 * listener, so a failed start comes back here to be logged.
 */
#include "Scripts/Ads.h"

#include "platform/core/Log.h"
#include "platform/services/AdvertisingService.h"
#include "platform/services/DevicePlatform.h"

using namespace kestrel;

void Ads::Awake() {
    InitializeAds();
}

void Ads::InitializeAds() {
    // Every platform other than the iPhone gets the default id.
    _gameId = DevicePlatform::current == RuntimePlatform::IPhone ? _iPhoneGameId : _defaultGameId;
    AdvertisingService::Current().Initialize(_gameId, _testMode, this);
}

void Ads::OnInitializationComplete() {}

void Ads::OnInitializationFailed(AdsInitializationError error, const std::string& message) {
    Log::Infof("Ads initialization failed: {} - {}", ToString(error), message);
}
