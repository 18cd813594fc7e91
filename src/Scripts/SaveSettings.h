#pragma once
/// The header of a world save: its name, the time scale and gravity when it was saved,
/// and how many block files it has.
#include <string>

#include "platform/core/JsonRecord.h"

struct SaveSettings {
    std::string saveid;
    float time = 0;
    float gravity = 0;
    int h = 0;
};
KESTREL_JSON_RECORD(SaveSettings, saveid, time, gravity, h)
