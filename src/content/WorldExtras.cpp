#include "content/SandboxBuilders.h"

void BuildWorldExtras(SandboxContext&) {}
