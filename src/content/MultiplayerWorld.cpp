// The multiplayer world's content: the networked object that carries the block placement,
// the chat relay and the movement buttons' handler; the networked block templates; the
// avatar that every client gets as its player object; the chat field, send button and
// movement buttons on the multiplayer canvas; a floor under the avatars' start.
#include "Multiplayer/MultiplayerBlockPlacement.h"
#include "Scripts/GameEngine.h"
#include "TestItems/MovementControlForLocal.h"
#include "TestItems/MultiController.h"
#include "TestItems/PlayerController.h"
#include "content/SandboxBuilders.h"
#include "content/Widgets.h"
#include "platform/core/Log.h"
#include "platform/net/NetworkObject.h"
#include "platform/net/NetworkTemplates.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/PolygonRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"

using namespace kestrel;
using namespace widgets;

namespace {

/// Draws each avatar's name and chat bubble over it: the avatar's own labels hold the
/// texts, this overlay shows them at the avatar's place on the screen.
class AvatarLabelOverlay : public Behaviour<AvatarLabelOverlay> {
  public:
    // Drops the labels of avatars that are gone, gives new avatars a pair, then moves and refills
    // the pairs. It finds avatars by tag each frame, so nobody has to register one here.
    void Update() override {
        auto* canvas = GetComponent<Canvas>();
        Camera* cam = Camera::main();
        std::vector<Entry> kept;
        for (auto& e : entries_) {
            // Entries of living avatars are carried over. For the rest the two label objects are
            // destroyed here, because they belong to this canvas and would otherwise outlive their
            // avatar.
            if (e.avatar && !e.avatar->destroyed()) {
                kept.push_back(e);
            } else {
                if (e.name) Destroy(&e.name->gameObject());
                if (e.bubble) Destroy(&e.bubble->gameObject());
            }
        }
        entries_ = std::move(kept);
        for (GameObject* o : gameObject().scene().FindGameObjectsWithTag("Player")) {
            auto* pc = o->GetComponent<PlayerController>();
            // An object tagged "Player" without a PlayerController has no texts to show and gets
            // no labels.
            if (!pc) continue;
            Entry* e = nullptr;
            for (auto& x : entries_)
                if (x.avatar.get() == o) e = &x;
            // First sight of this avatar. The pointer is taken after push_back, since growing the
            // vector may move its entries and make older pointers stale; e is looked up afresh for
            // each avatar for the same reason.
            if (!e) {
                entries_.push_back({o, &label("AvatarName"), &label("AvatarBubble")});
                e = &entries_.back();
            }
            // Without a canvas or a main camera there is no place to work out; the entry stays and
            // is tried again next frame.
            if (!canvas || !cam || !e->name || !e->bubble) continue;
            // Screen points are in pixels, label positions in canvas units, so they are divided by
            // the scale: at scale 2, pixel 800 becomes 400. A scale of zero falls back to 1 to
            // avoid dividing by it.
            const float k = canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.f;
            const Vector3 p = o->transform().position();
            // Heights are measured from the avatar's centre. Its top is at 0.5, so the name at 0.9
            // clears the head and the bubble at 1.6 clears the name.
            const Vector3 over = cam->WorldToScreenPoint({p.x, p.y + 0.9f, 0});
            const Vector3 above = cam->WorldToScreenPoint({p.x, p.y + 1.6f, 0});
            place(*e->name, {over.x / k, over.y / k}, pc->nameT ? pc->nameT->text : "");
            place(*e->bubble, {above.x / k, above.y / k},
                  pc->messageDisplay ? pc->messageDisplay->text : "");
        }
    }

  private:
    // Ties one avatar to its two labels. The fields are Refs because any of the three objects can
    // be destroyed elsewhere between two frames.
    struct Entry {
        Ref<GameObject> avatar;
        Ref<Text> name;
        Ref<Text> bubble;
    };
    // Makes a label anchored to the canvas's bottom-left corner, where screen coordinates also
    // start, with its pivot in the middle. The position given to place() is therefore the centre
    // of the text box.
    Text& label(const std::string& name) {
        Text& t = MakeLabel(gameObject(), name, "", kBottomLeft, {0, 0}, {600, 44}, 30);
        // Without wrapping, a long message stays on one line.
        t.wrap = false;
        t.raycastTarget = false;
        if (auto* rt = t.GetComponent<RectTransform>()) rt->pivot = {0.5f, 0.5f};
        return t;
    }
    // Sets the text even when it is empty, which is how a bubble disappears once its message has
    // been cleared.
    static void place(Text& t, Vector2 at, const std::string& text) {
        t.text = text;
        if (auto* rt = t.GetComponent<RectTransform>()) rt->anchoredPosition = at;
    }
    // One entry per avatar seen, kept from frame to frame so that labels are reused and not made
    // anew.
    std::vector<Entry> entries_;
};

/// The avatars' own layer: everything else counts as ground.
constexpr int kAvatarLayer = 8;
// Size of the avatar in world units. The collider, the drawn shape and the foot sensor are all
// derived from these two numbers, so they change together.
constexpr float kAvatarW = 0.6f;
constexpr float kAvatarH = 1.0f;

// Corners of a w by h rectangle centred on (cx, cy), counter-clockwise from the bottom left.
// box(36, 10) runs from (-18, -5) to (18, 5).
std::vector<Vector2> box(float w, float h, float cx = 0, float cy = 0) {
    return {{cx - w / 2, cy - h / 2},
            {cx + w / 2, cy - h / 2},
            {cx + w / 2, cy + h / 2},
            {cx - w / 2, cy + h / 2}};
}

// Builds the avatar as a template with its child objects, and wires the PlayerController to the
// parts it needs: the two texts, the sensor and the ground mask. The caller hands the result to
// the network as the player template.
GameObject& buildAvatar(Scene& s) {
    GameObject& p = s.CreateTemplate("Player");
    p.tag = "Player";
    p.layer = kAvatarLayer;
    auto& rb = p.AddComponent<Rigidbody2D>();
    rb.mass = 1.f;
    // Keeps the avatar upright, so that the sensor stays under its feet.
    rb.freezeRotation = true;
    p.AddComponent<BoxCollider2D>().size = {kAvatarW, kAvatarH};
    auto& look = p.AddComponent<PolygonRenderer>();
    look.points = box(kAvatarW, kAvatarH);
    look.color = {0.95f, 0.55f, 0.2f, 1};
    look.sortingOrder = 5;

    // A thin sensor just below the feet tests for ground.
    GameObject& feet = s.CreateTemplate("TouchDetector", &p);
    // Same layer as the body, so the ground mask below leaves out the sensor too.
    feet.layer = kAvatarLayer;
    auto& sensor = feet.AddComponent<PolygonCollider2D>();
    // 0.54 wide and 0.1 high, centred on the body's bottom edge: it spans y -0.55 to -0.45. Being
    // narrower than the body's 0.6, it does not reach a wall the avatar is leaning against.
    sensor.SetPoints(box(kAvatarW * 0.9f, 0.1f, 0, -kAvatarH / 2));
    // A trigger notices overlaps without pushing, so the sensor does not lift the avatar off the
    // floor.
    sensor.isTrigger = true;

    GameObject& name = s.CreateTemplate("NameLabel", &p);
    name.transform().SetLocalPosition({0, 0.9f, 0});
    // This Text and the bubble's below serve as storage: AvatarLabelOverlay reads their strings
    // and draws them on its own canvas.
    auto& nameText = name.AddComponent<Text>();
    nameText.fontSize = 24;
    nameText.alignment = TextAnchor::MiddleCenter;
    GameObject& bubble = s.CreateTemplate("MessageBubble", &p);
    bubble.transform().SetLocalPosition({0, 1.5f, 0});
    auto& bubbleText = bubble.AddComponent<Text>();
    bubbleText.fontSize = 24;
    bubbleText.alignment = TextAnchor::MiddleCenter;

    auto& no = p.AddComponent<NetworkObject>();
    // Each player moves their own avatar; the server passes its pose on.
    no.ownerSendsBody = true;
    auto& pc = p.AddComponent<PlayerController>();
    pc.nameT = &nameText;
    pc.messageDisplay = &bubbleText;
    pc.touchDetector = &sensor;
    // All layers except bit 8. An avatar's own colliders, and those of other avatars, therefore
    // never count as ground.
    pc.ground = LayerMask(~(1 << kAvatarLayer));
    return p;
}

/// The chat field; returns its label, whose text is the typed message.
Text& chatField(GameObject& parent) {
    Image& back =
        MakePanel(parent, "ChatInput", kBottomLeft, {20, 230}, {520, 70}, {0.93f, 0.94f, 0.96f, 1});
    GameObject& f = back.gameObject();
    auto& field = f.AddComponent<InputField>();
    field.targetGraphic = &back;
    field.characterLimit = 120;
    Text& shown = MakeLabel(f, "ChatText", "", kLeft, {16, 0}, {490, 60}, 30,
                            TextAnchor::MiddleLeft, {0.1f, 0.1f, 0.12f, 1});
    shown.wrap = false;
    Text& hint = MakeLabel(f, "ChatPlaceholder", "Say something", kLeft, {16, 0}, {490, 60}, 30,
                           TextAnchor::MiddleLeft, {0.45f, 0.45f, 0.5f, 1});
    field.textComponent = &shown;
    field.placeholder = &hint;
    return shown;
}

// A button that acts while held: press and release call separate methods of the movement handler,
// so both must be given as a matching pair.
void holdButton(GameObject& parent, const std::string& name, const std::string& caption,
                Vector2 pos, MovementControlForLocal& mc, void (MovementControlForLocal::*press)(),
                void (MovementControlForLocal::*release)()) {
    Button& b = MakeButton(parent, name, caption, kBottomRight, pos, {130, 130}, kButtonBlue, 56);
    b.onPress.AddListener(mc, press);
    b.onRelease.AddListener(mc, release);
}

}  // namespace

// Expects ctx.blocks and ctx.canvases to be filled already. The steps that need no multiplayer
// canvas come first, so that a missing canvas costs just the chat and movement controls.
void BuildMultiplayerWorld(SandboxContext& ctx) {
    Scene& s = ctx.scene;
    NetworkTemplates& templates = NetworkTemplates::Of(s);

    // The networked object of the scene, the same on every peer.
    GameObject& net = s.CreateGameObject("MultiplayerPlacement");
    net.AddComponent<NetworkObject>();
    auto& placement = net.AddComponent<MultiplayerBlockPlacement>();
    auto& chat = net.AddComponent<MultiController>();
    auto& movement = net.AddComponent<MovementControlForLocal>();
    if (ctx.world) ctx.world->ME = &placement;

    // The server's block list: the world's templates, each known to the network.
    for (GameObject* t : ctx.blocks) {
        // Empty slots are skipped for the network but still added to items below, so an index
        // means the same block in ctx.blocks and in placement.items: if slot 3 is empty in one, it
        // is empty in the other.
        if (t) {
            // A template may already carry a NetworkObject; it must not get a second one.
            if (!t->GetComponent<NetworkObject>()) t->AddComponent<NetworkObject>();
            templates.Add(*t);
        }
        placement.items.emplace_back(t);
    }

    templates.SetPlayerTemplate(buildAvatar(s));

    // Ground at the avatars' start (the world origin), joined to the medium map's floor.
    {
        GameObject& g = s.CreateGameObject("map");
        // The box is 10 high with its centre at -7.5, so its top is at -2.5, level with the maps'
        // floors. It spans x from 12 - 18 = -6 to 30, and -6 is where the medium floor ends.
        g.transform().SetPosition({12, -2.5f - 5, 0});
        g.AddComponent<BoxCollider2D>().size = {36, 10};
        auto& dirt = g.AddComponent<PolygonRenderer>();
        dirt.points = box(36, 10);
        dirt.color = {0.40f, 0.29f, 0.19f, 1};
        dirt.sortingOrder = -10;
    }

    // The name labels get a canvas of their own, so they work even if the lookup below fails.
    MakeCanvas(s, "AvatarLabels", 4).AddComponent<AvatarLabelOverlay>();

    auto it = ctx.canvases.find("MultiplayerCanvas");
    // Covers both a name that was never entered and an entry holding a null pointer.
    if (it == ctx.canvases.end() || !it->second) {
        Log::Error(
            "The multiplayer canvas is missing; the chat and movement controls are left out");
        return;
    }
    GameObject& canvas = *it->second;
    chat.t = &chatField(canvas);
    MakeButton(canvas, "ChatSendButton", "Send", kBottomLeft, {560, 230}, {160, 70}, kButtonBlue,
               32)
        .onClick.AddListener(chat, &MultiController::sendmsg);
    // The three buttons are 130 wide and 150 apart, which leaves gaps of 20. Each is bound to the
    // pressed and released methods of one key: a, w or d.
    holdButton(canvas, "MoveLeftButton", "<", {-340, 230}, movement,
               &MovementControlForLocal::aPressed, &MovementControlForLocal::aPressedNot);
    holdButton(canvas, "JumpButton", "^", {-190, 230}, movement, &MovementControlForLocal::wPressed,
               &MovementControlForLocal::wPressedNot);
    holdButton(canvas, "MoveRightButton", ">", {-40, 230}, movement,
               &MovementControlForLocal::dPressed, &MovementControlForLocal::dPressedNot);
}
