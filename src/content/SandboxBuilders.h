#pragma once
/// The builders of the "Sandbox" scene, called in this order by the scene's builder.
#include "content/SandboxContext.h"

/// Main camera, the world object ("game") and the options object ("settings").
void BuildWorldObjects(SandboxContext& ctx);
/// The 49 block templates with Type, body, collider and picture.
void BuildBlockTemplates(SandboxContext& ctx);
/// Behaviour components on the block templates and the effect templates they use.
void AddBlockBehaviours(SandboxContext& ctx);
/// The in-game canvas: block buttons, pause, spam, rotate, reset, exit, links, labels.
void BuildMainCanvas(SandboxContext& ctx);
/// Start menu, modes, options, help, block menus, readouts, adverts and the maps.
void BuildInterface(SandboxContext& ctx);
/// The save and load panels.
void BuildStoragePanels(SandboxContext& ctx);
/// The custom-block editor, the base destroyer's structures, the reload control and the
/// achievement banner.
void BuildWorldExtras(SandboxContext& ctx);
/// Contact effects, glue, energy blocks, wheels and short-lived effects on the templates.
void AddContactBehaviours(SandboxContext& ctx);
/// The sign-in and sign-up panel, the second account panel, the backend account forms,
/// the lobby list and the start menu's account controls.
void BuildAccountPanels(SandboxContext& ctx);
/// The multiplayer world: networked placement, chat relay, avatars and their controls.
void BuildMultiplayerWorld(SandboxContext& ctx);
