#pragma once
/// One saved block: the record written to each block file of a world save.
#include <string>

#include "platform/core/JsonRecord.h"

struct Save {
    int item = 0;
    std::string tagg;
    float x = 0, y = 0, z = 0;
    float rotX = 0, rotY = 0, rotZ = 0;
    float scaleX = 0, scaleY = 0;
    float colorR = 0, colorG = 0, colorB = 0;
    float mass = 0;
};
KESTREL_JSON_RECORD(Save, item, tagg, x, y, z, rotX, rotY, rotZ, scaleX, scaleY, colorR, colorG,
                    colorB, mass)
