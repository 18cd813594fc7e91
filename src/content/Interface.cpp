// The sandbox interface of the main scene, built in parts (each in its own file).
#include "content/SandboxBuilders.h"

/// The object tagged "ad" and the house advert's overlay (InterfaceAdverts.cpp).
void BuildAdverts(SandboxContext& ctx);
/// The five maps' grounds and the small map's picture object (Maps.cpp).
void BuildMaps(SandboxContext& ctx);
/// Category canvases, category buttons and selection markers (InterfaceBlockMenus.cpp).
void BuildBlockMenus(SandboxContext& ctx);
/// Title, menus, options, in-play controls and readouts (InterfaceMenus.cpp).
void BuildInterfaceMenus(SandboxContext& ctx);
/// The help panel and its pictures (InterfaceHelp.cpp).
void BuildHelp(SandboxContext& ctx);

void BuildInterface(SandboxContext& ctx) {
    BuildAdverts(ctx);
    BuildMaps(ctx);
    BuildBlockMenus(ctx);
    BuildInterfaceMenus(ctx);
    BuildHelp(ctx);
}
