#pragma once
/// The four local achievements on the object tagged "game".
#include "platform/core/Engine.h"

class Achivements : public kestrel::Behaviour<Achivements> {
public:
    int ach01Got = 0, ach02Got = 0, ach03Got = 0, ach04Got = 0;
    void BoomShagalaga();
};
