/*
 * Plays the part of an advertising network locally, with no requests sent. Initialize, Load and
 * Show advance one shared State and report success or failure to the listener during the call
 * itself. A successful Show uses up the loaded unit, presents the overlay and starts a timer; that
 * timer, Close or another Initialize ends the advert through State::finish. State is shared
 * because the timer coroutine may outlive the service.
 */
#include "platform/services/HouseAdvertService.h"

#include "platform/core/Engine.h"
#include "platform/core/Task.h"

namespace kestrel {

namespace {
/// The liveness flag of a listener that is an engine object, so that callbacks that arrive
/// after the listener's component was destroyed are dropped.
template <class L>
std::shared_ptr<LifeToken> lifeOf(L* listener) {
    if (auto* o = dynamic_cast<const Object*>(listener)) return o->lifeToken();
    return nullptr;
}
// A null token counts as not gone, so a listener that is not an engine object must itself outlive
// the show.
bool gone(const std::shared_ptr<LifeToken>& t) {
    return t && !t->alive;
}
}  // namespace

struct HouseAdvertService::State {
    bool initialized = false;
    bool testMode = false;
    std::string gameId;
    // A set, so loading a unit twice still allows only one show.
    std::set<std::string> loaded;

    bool showing = false;
    std::string unit;
    AdsShowListener* listener = nullptr;
    std::shared_ptr<LifeToken> listenerLife;
    /// Counts shows, so a timer of an advert that has ended leaves the next one alone.
    std::uint64_t showNumber = 0;

    std::function<void(const std::string&, bool)> present;
    std::function<void()> dismiss;

    // All show state is cleared before any callback runs, so a listener may call Show again from
    // OnAdsShowComplete, and a second finish does nothing. The overlay is dismissed first;
    // otherwise it would take down an advert the listener had just started.
    void finish(AdsShowCompletionState how) {
        if (!showing) return;
        showing = false;
        std::string u = std::move(unit);
        unit.clear();
        AdsShowListener* l = listener;
        auto life = std::move(listenerLife);
        listener = nullptr;
        if (dismiss) dismiss();
        if (l && !gone(life)) l->OnAdsShowComplete(u, how);
    }
};

namespace {
Task<void> EndAfter(std::shared_ptr<HouseAdvertService::State> st, std::uint64_t show, int ms) {
    co_await Delay{ms};
    // If show 1 is closed early and show 2 starts, the first timer wakes with 1, finds 2 and does
    // nothing.
    if (st->showing && st->showNumber == show) st->finish(AdsShowCompletionState::Completed);
}
}  // namespace

HouseAdvertService::HouseAdvertService() : state_(std::make_shared<State>()) {}

void HouseAdvertService::Initialize(const std::string& gameId, bool testMode,
                                    AdsInitializationListener* listener) {
    State& s = *state_;
    // An empty id returns before anything changes, so an earlier initialisation and a running
    // advert stay as they are.
    if (gameId.empty()) {
        if (listener)
            listener->OnInitializationFailed(
                AdsInitializationError::InvalidArgument,
                "No game id was given; set the advert game id for this platform");
        return;
    }
    // A running advert ends as skipped, and its listener hears so before the new id is stored.
    // Loaded units stay loaded.
    s.finish(AdsShowCompletionState::Skipped);
    s.initialized = true;
    s.gameId = gameId;
    s.testMode = testMode;
    if (listener) listener->OnInitializationComplete();
}

void HouseAdvertService::Load(const std::string& adUnitId, AdsLoadListener* listener) {
    State& s = *state_;
    if (!s.initialized) {
        if (listener)
            listener->OnAdsFailedToLoad(adUnitId, AdsLoadError::InitializeFailed,
                                        "The advertising service is not initialised; "
                                        "initialise it before loading ad units");
        return;
    }
    if (adUnitId.empty()) {
        if (listener)
            listener->OnAdsFailedToLoad(adUnitId, AdsLoadError::InvalidArgument,
                                        "No ad unit id was given");
        return;
    }
    s.loaded.insert(adUnitId);
    if (listener) listener->OnAdsAdLoaded(adUnitId);
}

void HouseAdvertService::Show(const std::string& adUnitId, AdsShowListener* listener) {
    State& s = *state_;
    auto fail = [&](AdsShowError e, const std::string& msg) {
        if (listener) listener->OnAdsShowFailure(adUnitId, e, msg);
    };
    if (!s.initialized)
        return fail(AdsShowError::NotInitialized,
                    "The advertising service is not initialised; initialise it first");
    if (s.showing)
        return fail(AdsShowError::AlreadyShowing,
                    "An advert is already on screen; show the next one after it has ended");
    // The three checks precede any change, so a refused Show does not use up a loaded unit.
    if (!s.loaded.count(adUnitId))
        return fail(AdsShowError::NotReady,
                    "The ad unit is not loaded; load it (again after each show) first");

    s.loaded.erase(adUnitId);
    s.showing = true;
    s.unit = adUnitId;
    s.listener = listener;
    s.listenerLife = lifeOf(listener);
    // The overlay and listener calls below may close this advert or start another; comparing this
    // copy afterwards keeps a timer from starting for a show that is already over.
    const std::uint64_t show = ++s.showNumber;
    if (s.present) s.present(adUnitId, s.testMode);
    if (listener) listener->OnAdsShowStart(adUnitId);
    // Without an engine nothing would ever resume the timer; the close control still works.
    if (Engine::HasInstance() && s.showing && s.showNumber == show)
        Detach(EndAfter(state_, show, static_cast<int>(kShowSeconds * 1000)));
}

void HouseAdvertService::Close() {
    state_->finish(AdsShowCompletionState::Skipped);
}

// A click is only reported; the advert stays up until the timer or Close ends it.
void HouseAdvertService::Click() {
    State& s = *state_;
    if (!s.showing) return;
    if (s.listener && !gone(s.listenerLife)) s.listener->OnAdsShowClick(s.unit);
}

// Either function may be empty. A pending timer keeps State, and with it these functions, alive
// after the service is gone, so whatever they capture must last as long.
void HouseAdvertService::SetOverlay(std::function<void(const std::string&, bool)> present,
                                    std::function<void()> dismiss) {
    state_->present = std::move(present);
    state_->dismiss = std::move(dismiss);
}

bool HouseAdvertService::initialized() const {
    return state_->initialized;
}
bool HouseAdvertService::testMode() const {
    return state_->testMode;
}
const std::string& HouseAdvertService::gameId() const {
    return state_->gameId;
}
bool HouseAdvertService::IsLoaded(const std::string& adUnitId) const {
    return state_->loaded.count(adUnitId) > 0;
}
bool HouseAdvertService::showing() const {
    return state_->showing;
}
// Empty while no advert is showing, since finish clears it.
const std::string& HouseAdvertService::showingUnit() const {
    return state_->unit;
}

}  // namespace kestrel
