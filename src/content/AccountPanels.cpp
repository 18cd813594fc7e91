// The online side of the main scene: the sign-in and sign-up panel of Login with its
// sign-out panel and status label, the second account panel (auth and economy), the
// backend account forms inside the account panel (UserAccountManager), the lobby list
// on the multiplayer panel, and the start menu's account, leaderboard and sign-in
// controls.
#include <string>

#include "Multiplayer/LobbyListManager.h"
#include "Multiplayer/Login.h"
#include "Scripts/Settings.h"
#include "Scripts/UserAccountManager.h"
#include "TestItems/auth.h"
#include "TestItems/economy.h"
#include "content/SandboxBuilders.h"
#include "content/Widgets.h"
#include "platform/core/Log.h"
#include "platform/render/Sprites.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VerticalLayoutGroup.h"

using namespace kestrel;
using namespace widgets;

namespace {

constexpr Color kFieldBack{0.93f, 0.94f, 0.96f, 1};
constexpr Color kFieldText{0.1f, 0.1f, 0.12f, 1};
constexpr Color kHintText{0.45f, 0.45f, 0.5f, 1};
constexpr Color kMessageColour{1.f, 0.55f, 0.45f, 1};
constexpr Color kDimText{0.75f, 0.78f, 0.85f, 1};
constexpr Color kMenuBack{0.08f, 0.11f, 0.17f, 1};

// T is deduced from the target and from the method, and the two must agree, so a method inherited
// from a base class does not match without a cast. The target is held by the listener, and the
// method takes no arguments.
template <class T>
Button& bind(Button& b, T& target, void (T::*method)()) {
    b.onClick.AddListener(target, method);
    return b;
}

/// A one-line entry field named `name`; returns the label that shows its text (for a
/// password, the dots: readers take the typed text through the field).
Text& field(GameObject& parent, const std::string& name, const std::string& hint, Vector2 pos,
            bool secret = false, float width = 460) {
    Image& back = MakePanel(parent, name, kTop, pos, {width, 64}, kFieldBack);
    GameObject& f = back.gameObject();
    auto& input = f.AddComponent<InputField>();
    input.targetGraphic = &back;
    // The limit is wider than the lengths named in the sign-up hints; those hints are only text,
    // and nothing here enforces them.
    input.characterLimit = 64;
    if (secret) input.contentType = InputField::ContentType::Password;
    // The inset of 14 at the left and a width reduced by 28 leave an equal margin on both sides: a
    // field 460 wide gets a text 432 wide.
    Text& shown = MakeLabel(f, name + " Text", "", kLeft, {14, 0}, {width - 28, 56}, 30,
                            TextAnchor::MiddleLeft, kFieldText);
    shown.wrap = false;
    // Has the same rectangle, size and alignment as the text, so the hint stands exactly where the
    // typed text will appear.
    Text& placeholder = MakeLabel(f, name + " Placeholder", hint, kLeft, {14, 0}, {width - 28, 56},
                                  30, TextAnchor::MiddleLeft, kHintText);
    input.textComponent = &shown;
    input.placeholder = &placeholder;
    return shown;
}

// Starts empty; the component that receives the label writes its messages into it later.
Text& status(GameObject& parent, const std::string& name, Vector2 pos, float width = 460) {
    return MakeLabel(parent, name, "", kTop, pos, {width, 50}, 28, TextAnchor::MiddleCenter,
                     kMessageColour);
}

Canvas& rootCanvas(SandboxContext& ctx, const std::string& name, int order, bool shown) {
    GameObject& o = MakeCanvas(ctx.scene, name, order);
    // Entered under its name so that other builders can find it, in the way BuildAccountPanels
    // looks up "StartCanvas".
    ctx.canvases[name] = &o;
    auto* c = o.GetComponent<Canvas>();
    // Hiding switches off the Canvas component and leaves the object active; showCanvas works in
    // the same way.
    c->enabled = shown;
    return *c;
}

// An empty reference is ignored, so the button handlers can pass on a canvas that may not be
// there.
void showCanvas(const Ref<Canvas>& c, bool on) {
    if (c) c->enabled = on;
}

/// The lobby list under its status line on the multiplayer panel.
LobbyListManager& buildLobbyList(SandboxContext& ctx, Settings& set) {
    // Without a widget in the settings the list gets a holder of its own, so the caller receives a
    // working reference in both cases.
    GameObject& holder = set.widget ? *set.widget : ctx.scene.CreateGameObject("LobbyListHolder");
    GameObject& box = MakeRect(holder, "LobbyList", kTop, {0, -110}, {840, 300});
    auto& list = box.AddComponent<LobbyListManager>();
    list.statusText = &MakeLabel(box, "LobbyStatus", "", kTop, {0, 0}, {840, 44}, 28,
                                 TextAnchor::MiddleLeft, kDimText);
    GameObject& rows = MakeRect(box, "LobbyRows", kTop, {0, -50}, {840, 250});
    auto& layout = rows.AddComponent<VerticalLayoutGroup>();
    // At the template's height of 24, n rows take 26n - 2: nine need 232 of the 250 available, and
    // ten would need 258.
    layout.spacing = 2;
    list.lobbyListContent = &rows;

    // The row template: a label only; the list fills in its text.
    GameObject& row = ctx.scene.CreateTemplate("LobbyRow");
    row.AddComponent<RectTransform>().Anchor(kTop, {0, 0}, {840, 24});
    auto& t = row.AddComponent<Text>();
    t.fontSize = 20;
    t.alignment = TextAnchor::MiddleLeft;
    t.color = {1, 1, 1, 1};
    // The label takes no pointer events, so a row does not block what lies beneath it.
    t.raycastTarget = false;
    t.wrap = false;
    list.lobbyListItemPrefab = &row;
    return list;
}

}  // namespace

// Needs the Settings component and the "StartCanvas" entry in ctx, so the builders that make them
// must run first; otherwise it logs an error and builds nothing. The order inside matters too: the
// lobby list is made before Login, which points to it, and the sign-out panel before the start
// menu button that shows it again. The other panels taken from Settings are optional, and each is
// tested before it is filled.
void BuildAccountPanels(SandboxContext& ctx) {
    Settings* set = ctx.settings ? ctx.settings->GetComponent<Settings>() : nullptr;
    auto startIt = ctx.canvases.find("StartCanvas");
    if (!set || startIt == ctx.canvases.end() || !startIt->second) {
        Log::Error("The account panels need the options object and the start menu first");
        return;
    }
    GameObject& start = *startIt->second;
    // The account and leaderboard panels cover the floating title too.
    if (set->AccountUI) set->AccountUI->sortingOrder = 16;
    if (set->LBMenu) set->LBMenu->sortingOrder = 16;
    LobbyListManager& lobbies = buildLobbyList(ctx, *set);

    // ---- Login: sign-in, sign-up and sign-out on their own canvas ----------------------
    GameObject& loginObject = ctx.scene.CreateGameObject("Login");
    // Sits on an object of its own outside the canvas, so hiding the canvas does not touch the
    // component.
    auto& login = loginObject.AddComponent<Login>();
    login.lobbielistmanager = &lobbies;

    // Above the title canvas, which floats over the start menu.
    Canvas& online = rootCanvas(ctx, "OnlineCanvas", 16, false);
    // The button handlers below copy this reference and test it on each click, instead of holding
    // a plain reference to the canvas.
    Ref<Canvas> onlineRef(&online);
    {
        GameObject& o = online.gameObject();
        Image& back = MakePanel(o, "OnlineBackdrop", kCentre, {0, 0}, {1920, 1080}, kMenuBack);
        // Replaces the fixed size given above, so the backdrop covers the canvas at other sizes
        // too.
        back.gameObject().GetComponent<RectTransform>()->Stretch();
        MakeLabel(o, "OnlineTitle", "Player Account", kTop, {0, -30}, {900, 70}, 48);

        // The three panels are 560 wide and centred at -620, 0 and 620. They span -900 to -340,
        // -280 to 280 and 340 to 900, which leaves gaps of 60.
        Image& in = MakePanel(o, "SignInPanel", kTop, {-620, -130}, {560, 470}, kPanelBack);
        GameObject& inObj = in.gameObject();
        MakeLabel(inObj, "SignInTitle", "Sign In", kTop, {0, -15}, {520, 60}, 40);
        // The component receives the labels that field returns and not the input fields; for the
        // password that label shows dots.
        login.usrTl = &field(inObj, "SignInUsername", "User name", {0, -100});
        login.pswTl = &field(inObj, "SignInPassword", "Password", {0, -190}, true);
        bind(MakeButton(inObj, "SignInButton", "Sign In", kTop, {0, -290}, {300, 84}, kButtonBlue,
                        34),
             login, &Login::LoginAtempt);

        Image& up = MakePanel(o, "SignUpPanel", kTop, {0, -130}, {560, 470}, kPanelBack);
        GameObject& upObj = up.gameObject();
        MakeLabel(upObj, "SignUpTitle", "Sign Up", kTop, {0, -15}, {520, 60}, 40);
        login.usrTr = &field(upObj, "SignUpUsername", "User name (3-20)", {0, -100});
        login.pswTr = &field(upObj, "SignUpPassword", "Password (8-20)", {0, -190}, true);
        // Moved 40 to the left to make room for the result picture: the button ends at 110 and the
        // picture begins at 135.
        bind(MakeButton(upObj, "SignUpButton", "Sign Up", kTop, {-40, -290}, {300, 84}, kButtonBlue,
                        34),
             login, &Login::RegisterAttempt);
        // The result picture stays hidden until the first sign-up attempt.
        Image& tick =
            MakePanel(upObj, "SignUpResult", kTop, {170, -290}, {70, 70}, Color{1, 1, 1, 1});
        tick.gameObject().tag = "Untagged";
        tick.raycastTarget = false;
        SpriteStyle tickStyle;
        tickStyle.fill = {0.25f, 0.7f, 0.3f, 1};
        tickStyle.mark = "OK";
        SpriteStyle crossStyle;
        crossStyle.fill = {0.8f, 0.25f, 0.2f, 1};
        crossStyle.mark = "X";
        // The order counts: index 0 is the OK mark and index 1 the cross, and code that picks a
        // sprite by index relies on it.
        login.tickorcheckT = {Sprites::Circle(64, tickStyle), Sprites::Circle(64, crossStyle)};
        tick.sprite = login.tickorcheckT[0];
        tick.gameObject().SetActive(false);
        login.tickorcheck = &tick.gameObject();
        login.acinfo = &MakeLabel(upObj, "SignUpMessage", "", kTop, {0, -385}, {520, 70}, 26,
                                  TextAnchor::MiddleCenter, kMessageColour);

        // The second panel: credentials for the signed-in player, or a sign-in with them.
        GameObject& second = ctx.scene.CreateGameObject("AuthPanelHolder");
        auto& a = second.AddComponent<auth>();
        // Must be on the same object as auth, which looks for it there after a sign-in and logs an
        // error when it finds none.
        second.AddComponent<economy>();
        // Taller than the other two because it holds two forms: the upper saves credentials for
        // the current player, the lower signs in with existing ones. The last button ends at 505 +
        // 74 = 579 of the 640.
        Image& alt = MakePanel(o, "SecondAccountPanel", kTop, {620, -130}, {560, 640}, kPanelBack);
        GameObject& altObj = alt.gameObject();
        MakeLabel(altObj, "SecondAccountTitle", "Keep This Player", kTop, {0, -15}, {520, 60}, 36);
        a.usr = &field(altObj, "AddUsername", "User name", {0, -90});
        a.psw = &field(altObj, "AddPassword", "Password", {0, -165}, true);
        // The button runs singUp, which first tries to add the credentials to the signed-in player
        // and signs up with them only if that fails.
        bind(MakeButton(altObj, "AddCredentialsButton", "Save Name", kTop, {0, -245}, {300, 74},
                        kButtonBlue, 30),
             a, &auth::singUp);
        // A separate pair of fields, since singIn reads lusr and lpsw while singUp reads usr and
        // psw.
        a.lusr = &field(altObj, "AltSignInUsername", "User name", {0, -350});
        a.lpsw = &field(altObj, "AltSignInPassword", "Password", {0, -425}, true);
        bind(MakeButton(altObj, "AltSignInButton", "Sign In", kTop, {0, -505}, {300, 74},
                        kButtonBlue, 30),
             a, &auth::singIn);

        // Sign-out: its panel hides when the player signs out; opening the canvas shows it.
        Image& out = MakePanel(o, "SignOutPanel", kBottom, {-330, 40}, {360, 110}, kPanelBack);
        login.logoutP = &out.gameObject();
        bind(MakeButton(out.gameObject(), "SignOutButton", "Sign Out", kCentre, {0, 0}, {300, 84},
                        kButtonBlue, 34),
             login, &Login::LogOut);
        Button& close = MakeButton(o, "OnlineBackButton", "Back", kBottom, {330, 40}, {300, 90},
                                   kButtonBlue, 36);
        // Only swaps the canvases; the sign-in state stays as it is. Both references are tested at
        // the time of the click.
        close.onClick.AddListener([onlineRef, s = Ref<Settings>(set)] {
            showCanvas(onlineRef, false);
            if (s) showCanvas(s->starteruimenu, true);
        });
    }

    // The status label and the way into the panel, on the start menu.
    login.loginT = &MakeLabel(start, "SignInStatus", "Not signed in", kTopLeft, {30, -30},
                              {700, 100}, 30, TextAnchor::UpperLeft, kDimText);
    // Begins at -130, right where the status label above ends: that one starts at -30 and is 100
    // high.
    login.usernameT = &MakeLabel(start, "SignInName", "", kTopLeft, {30, -130}, {700, 50}, 30,
                                 TextAnchor::UpperLeft, kDimText);
    Button& openOnline = MakeButton(start, "PlayerAccountButton", "Sign In / Up", kTopRight,
                                    {-30, -30}, {300, 84}, kButtonBlue, 30);
    openOnline.onClick.AddListener(
        [onlineRef, s = Ref<Settings>(set), out = Ref<GameObject>(login.logoutP)] {
            // The start menu is hidden here and brought back by the Back button, so the two
            // handlers must stay a matching pair.
            if (s) showCanvas(s->starteruimenu, false);
            // Switched on at every opening, because a sign-out during an earlier visit leaves this
            // panel hidden. The reference is copied when the handler is made, so logoutP must
            // already be set by then.
            if (out) out->SetActive(true);
            showCanvas(onlineRef, true);
        });

    // ---- The start menu's account and leaderboard controls -----------------------------
    GameObject& buttons = set->startButtons ? *set->startButtons : start;
    bind(MakeButton(buttons, "AccountButton", "Account", kTop, {-110, -250}, {200, 84}, kButtonBlue,
                    30),
         *set, &Settings::AcountUISelect);
    bind(MakeButton(buttons, "LeaderboardButton", "Leaderboard", kTop, {110, -250}, {200, 84},
                    kButtonBlue, 28),
         *set, &Settings::OpenLeaderboardMenu);

    // ---- The backend account forms inside the account panel ---------------------------
    GameObject& managerObject = ctx.scene.CreateGameObject("UserAccountManager");
    // Made even when some of the panels below are absent; the fields that belong to an absent
    // panel are then left unset.
    auto& uam = managerObject.AddComponent<UserAccountManager>();
    if (set->AccountUI) {
        GameObject& panel = set->AccountUI->gameObject();
        // This button and the next only call Settings to choose a form; the forms themselves are
        // filled further down.
        bind(MakeButton(panel, "ShowRegisterButton", "Register", kTop, {-300, -140}, {300, 74},
                        kButtonBlue, 30),
             *set, &Settings::RegisterMenu);
        bind(MakeButton(panel, "ShowLoginButton", "Log In", kTop, {300, -140}, {300, 74},
                        kButtonBlue, 30),
             *set, &Settings::LoginMenu);
        uam.LoggedInText = &MakeLabel(panel, "BackendUserText", "", kBottom, {0, 150}, {900, 50},
                                      30, TextAnchor::MiddleCenter, kDimText);
    }
    if (set->registerMenu) {
        GameObject& r = *set->registerMenu;
        // Fields 64 high at steps of 80 leave 16 between them. The last one ends at -234, above
        // the button at -260, whose lower edge at -340 leaves 10 to the status line.
        uam.usernameT = &field(r, "RegisterUsername", "User name", {0, -10});
        uam.emailT = &field(r, "RegisterEmail", "E-mail", {0, -90});
        uam.passwordT = &field(r, "RegisterPassword", "Password", {0, -170}, true);
        bind(MakeButton(r, "RegisterButton", "Create Account", kTop, {0, -260}, {340, 80},
                        kButtonBlue, 30),
             uam, &UserAccountManager::TestForCreateAccount);
        uam.registerText = &status(r, "RegisterStatus", {0, -350});
    }
    if (set->loginMenu) {
        GameObject& l = *set->loginMenu;
        // This form identifies the user by e-mail, so it has no field for a user name.
        uam.LemailT = &field(l, "LoginEmail", "E-mail", {0, -10});
        uam.LpasswordT = &field(l, "LoginPassword", "Password", {0, -90}, true);
        bind(MakeButton(l, "LoginButton", "Log In", kTop, {0, -180}, {340, 80}, kButtonBlue, 30),
             uam, &UserAccountManager::Login);
        uam.loginT = &status(l, "LoginStatus", {0, -270});
    }
    // Calls the Logout of UserAccountManager; the Sign Out button on the online canvas belongs to
    // Login and is wired separately.
    if (set->LoggedInMenu)
        bind(MakeButton(*set->LoggedInMenu, "BackendLogoutButton", "Log Out", kRight, {0, 0},
                        {200, 70}, kButtonBlue, 28),
             uam, &UserAccountManager::Logout);
}
