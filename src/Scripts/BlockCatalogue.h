#pragma once
/// The block kinds the player can place: block numbers 0 to 48, and the fifty selector
/// entries (display name and description text) behind the block buttons.
#include <array>
#include <string>

/// One selector: the block number it selects, the selector's method name and the text
/// shown in the description label.
struct BlockSelector {
    int number;
    const char* selector;
    const char* displayName;
    const char* description;
};

struct BlockCatalogue {
    static constexpr int kKinds = 49;
    static constexpr int kSelectors = 50;
    /// In button order: 0 to 34, the two CopyPaste entries, then 35 to 48 without 37.
    static const std::array<BlockSelector, kSelectors>& Selectors();
    /// The selector entry by method name, or nullptr.
    static const BlockSelector* Find(const std::string& selector);
    /// The first selector entry of a block number, or nullptr (37 has none).
    static const BlockSelector* ForNumber(int number);
};
