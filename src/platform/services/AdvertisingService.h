#pragma once
/// The advertising service the game shows interstitial adverts through: initialise with a
/// game id, load an ad unit, show it. Outcomes arrive through the listeners, on the main
/// thread, either during the call or later.
///
/// A listener that is also an engine object (a component) is never called once it has
/// been destroyed, so a scene change while an advert is on screen is safe.
#include <memory>
#include <string>

#include "platform/services/AdsInitializationListener.h"
#include "platform/services/AdsLoadListener.h"
#include "platform/services/AdsShowListener.h"

namespace kestrel {

class AdvertisingService {
  public:
    virtual ~AdvertisingService() = default;

    /// Starts the service for `gameId`; `testMode` asks for test adverts only.
    virtual void Initialize(const std::string& gameId, bool testMode,
                            AdsInitializationListener* listener) = 0;
    /// Loads the ad unit so that a later Show can display it. A unit is used up by its show.
    virtual void Load(const std::string& adUnitId, AdsLoadListener* listener) = 0;
    /// Shows the ad unit. Nothing is tested first: a unit that is not loaded, an advert
    /// already on screen or a service that is not initialised is reported to the listener
    /// as a show failure.
    virtual void Show(const std::string& adUnitId, AdsShowListener* listener) = 0;

    /// The service in use: the one installed, else the local house advert.
    static AdvertisingService& Current();
    /// Replaces the service in use (tests install doubles); nullptr restores a fresh house
    /// advert.
    static void Install(std::shared_ptr<AdvertisingService> service);
};

}  // namespace kestrel
