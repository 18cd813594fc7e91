/*
 * Uses the area-force pass to find objects under the tool and breaks them up in a callback. The
 * force values stay at 0 unless set from elsewhere, so the callback does the real work.
 */
#include "Scripts/shatter.h"

#include "Scripts/AreaForce.h"
#include "platform/image/SpriteFragmenter.h"

using namespace kestrel;

namespace {
constexpr AreaRow kShatter{.queryRadius = 0.01f,
                           .forceRadius = 100,
                           .law = AreaRow::Law::Floored,
                           .skipMap = true,
                           .skipTouching = true};
}

void shatter::FixedUpdate() {
    // An untagged tool waits here, neither breaking anything nor removing itself.
    if (!CompareTag("block")) return;
    Shatter();
    Destroy(gameObject());
}

void shatter::Shatter() {
    AreaForce::Run(kShatter, gameObject(), mainForce, force, [](GameObject& o) {
        auto& fragmenter = o.AddComponent<SpriteFragmenter>();
        // The settings must be in place before Fragment() runs, and the pieces can be tagged only
        // after it.
        fragmenter.fragmentationType = FragmentationType::Voronoi;
        fragmenter.extraPoints = kExtraPoints;
        fragmenter.fragmentInRuntime = true;
        fragmenter.Fragment();
        // Fragments are blocks for everything that counts, saves or clears blocks.
        for (const Ref<GameObject>& piece : fragmenter.fragments())
            if (piece) piece->tag = "block";
    });
}
