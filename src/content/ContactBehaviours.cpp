#include "content/SandboxBuilders.h"

void AddContactBehaviours(SandboxContext&) {}
