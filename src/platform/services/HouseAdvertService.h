#pragma once
/// The local advertising service: instead of a network's adverts it shows the game's own
/// "house" advert, an overlay that stays for `kShowSeconds` of real time (pause and the
/// time factor do not stretch it) unless its close control ends it first.
///
/// It follows the rules of an interstitial network: the service must be initialised with a
/// game id before units load, a unit must be loaded before it can be shown, a show uses the
/// unit up (load it again for the next show), and only one advert is on screen at a time.
/// Every broken rule is reported through the listener, never thrown.
///
/// The overlay itself is scene content: the scene hands over two hooks with SetOverlay.
/// Without them the advert runs the same way and shows nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/services/AdvertisingService.h"

namespace kestrel {

class HouseAdvertService : public AdvertisingService {
  public:
    /// How long an advert stays on screen, in seconds of real time.
    static constexpr float kShowSeconds = 4.f;

    HouseAdvertService();

    /// An empty game id fails with INVALID_ARGUMENT. Initialising again keeps the loaded
    /// units and ends an advert that is still on screen (as skipped).
    void Initialize(const std::string& gameId, bool testMode,
                    AdsInitializationListener* listener) override;
    /// Fails with INITIALIZE_FAILED before Initialize, INVALID_ARGUMENT for an empty id.
    void Load(const std::string& adUnitId, AdsLoadListener* listener) override;
    /// Fails with NOT_INITIALIZED, ALREADY_SHOWING or NOT_READY (unit not loaded, or used
    /// up by an earlier show). Otherwise reports the start at once and the completion when
    /// the advert ends.
    void Show(const std::string& adUnitId, AdsShowListener* listener) override;

    /// The close control: ends the advert on screen as skipped; nothing when none shows.
    void Close();
    /// The player pressed the advert: reported as a click; it stays on screen.
    void Click();

    /// Hooks of the scene's overlay: `present` gets the unit id and whether test adverts
    /// were asked for; `dismiss` hides it. Either may be empty.
    void SetOverlay(std::function<void(const std::string& adUnitId, bool testMode)> present,
                    std::function<void()> dismiss);

    bool initialized() const;
    bool testMode() const;
    const std::string& gameId() const;
    bool IsLoaded(const std::string& adUnitId) const;
    /// True while an advert is on screen.
    bool showing() const;
    /// The unit on screen ("" when none).
    const std::string& showingUnit() const;

    /// Shared with the timer that ends an advert, so the timer outlives a replaced service.
    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace kestrel
