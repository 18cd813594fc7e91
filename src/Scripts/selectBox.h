#pragma once
/// An empty marker component; it carries no fields and no operations.
#include "platform/core/Engine.h"

class selectBox : public kestrel::Behaviour<selectBox> {};
