#pragma once
/// A set of physics layers (0 to 31) as a bit mask: bit n stands for layer n.
namespace kestrel {

struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int mask) : value(mask) {}
    constexpr operator int() const { return value; }
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && (static_cast<unsigned>(value) >> layer) & 1u;
    }
    /// The mask holding exactly the given layers.
    template <class... L>
    static constexpr LayerMask Of(L... layers) {
        return LayerMask(static_cast<int>(((1u << layers) | ... | 0u)));
    }
};

}  // namespace kestrel
