#pragma once
/// Carried by the fans: a fan touching anything whose name contains "box" earns "ach03".
#include "platform/core/Engine.h"

class Achivements;

class FanAchivementChecker : public kestrel::Behaviour<FanAchivementChecker> {
  public:
    void Start() override;
    /// Case-sensitive: "box" anywhere in the other object's name; not "Box".
    void OnCollisionEnter2D(const kestrel::Collision2D& c) override;

  private:
    kestrel::Ref<Achivements> ach;
};
