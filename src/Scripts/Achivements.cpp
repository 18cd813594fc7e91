#include "Scripts/Achivements.h"

#include "platform/core/Prefs.h"

void Achivements::BoomShagalaga() { kestrel::Prefs::SetInt("ach04", ach04Got); }
