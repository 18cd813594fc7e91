#pragma once
/// Initialises the advertising service when its component is created, with the game id of
/// the running platform.
#include <string>

#include "platform/core/Engine.h"
#include "platform/services/AdsInitializationListener.h"

class Ads : public kestrel::Behaviour<Ads>, public kestrel::AdsInitializationListener {
  public:
    // The game's ids at the advertising service and whether to ask for test adverts: the
    // one place these values live. The scene hands them to the component.
    static constexpr const char* kDefaultGameId = "5871236";
    static constexpr const char* kIPhoneGameId = "5871237";
    static constexpr bool kTestMode = true;

    Ads() = default;
    Ads(std::string defaultGameId, std::string iPhoneGameId, bool testMode)
        : _defaultGameId(std::move(defaultGameId)),
          _iPhoneGameId(std::move(iPhoneGameId)),
          _testMode(testMode) {}

    void Awake() override;
    /// Picks the game id of the running platform and initialises the service.
    void InitializeAds();

    void OnInitializationComplete() override;
    void OnInitializationFailed(kestrel::AdsInitializationError error,
                                const std::string& message) override;

    /// The id chosen by the last initialisation.
    const std::string& gameId() const { return _gameId; }

  private:
    std::string _defaultGameId;
    std::string _iPhoneGameId;
    bool _testMode = false;
    std::string _gameId;
};
