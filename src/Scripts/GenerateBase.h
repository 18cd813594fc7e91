#pragma once
/// The base destroyer's generator: clears the world and builds one prepared structure,
/// chosen at random, whose parts become objects of their own at the scene root.
#include <vector>

#include "platform/core/Engine.h"

class GenerateBase : public kestrel::Behaviour<GenerateBase> {
  public:
    /// The prepared structures: holder templates whose children are the parts.
    std::vector<kestrel::Ref<kestrel::GameObject>> bases;

    /// Clears the world (blocks and viruses), then copies one of `bases` at its own pose and
    /// lifts its parts out of the copy. Logs and does nothing more when `bases` is empty.
    void GenerateABase();
};
