// World storage of the world component: a world save is a folder under the save folder
// holding a header file ("Maindata.txt", a SaveSettings record) and one block file per
// saved object ("0data.txt", "1data.txt", ...; Save records), each one JSON object.
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "Scripts/GameEngine.h"
#include "Scripts/SavePopUp.h"
#include "Scripts/Type.h"
#include "Scripts/WorldLimits.h"
#include "platform/core/Files.h"
#include "platform/core/JsonRecord.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Time.h"
#include "platform/core/Utf8.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Text.h"

using namespace kestrel;

namespace {

// The tags that are saved, in the order their objects are written.
const char* const kSavedTags[] = {"block", "virus", "antivirus", "cure"};

const Vector2 kDefaultGravity{0, -9.87f};

/// Why a name is not a valid save name ("" when it is one).
std::string refusalReason(const std::string& name) {
    if (!utf8::IsValid(name)) return "it is not valid UTF-8 text";
    if (!utf8::IsPlainText(name)) return "it holds a control character";
    if (name == ".") return "\".\" names the save folder itself";
    return "a save name may not contain \"/\", \"\\\" or \"..\"";
}

void logRefusedName(const std::string& name) {
    // The name is shown escaped: a newline or a stray byte in it cannot break the log.
    Log::Warningf("Save name \"{}\" refused: {}; choose another name", utf8::Printable(name),
                  refusalReason(name));
}

/// What to do about a failed write, from the reason the file system gave.
std::string writeAdvice(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return "the disk is full; free some space in the data folder and save again";
        case EROFS:
            return "the data folder is on a read-only file system; start the game with a "
                   "writable data folder (--data-dir) and save again";
        case EACCES:
        case EPERM:
            return "the game may not write there; check the permissions of the data folder "
                   "and save again";
        case ENOTDIR:
        case EEXIST:
            return "a file stands where a folder of the save belongs; move it away and save "
                   "again";
        case EISDIR:
            return "a folder stands where a file of the save belongs; move it away and save "
                   "again";
        default:
            return "check the data folder and save again";
    }
}

/// A hidden temporary file that an interrupted save left beside its record files (a
/// finished write renames its temporary file away).
bool isStaleTempName(const std::string& file) {
    return file.size() > 1 && file[0] == '.' &&
           file.find(GameEngine::SaveName + ".tmp") != std::string::npos;
}

/// Removes such files from a world folder.
void removeStaleTempFiles(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (isStaleTempName(it->path().filename().string()) && it->is_regular_file(ec))
            stale.push_back(it->path());
    }
    for (const fs::path& p : stale) fs::remove(p, ec);
}

/// One load's budget of lines about missing or damaged block files: the first few are
/// written in full, the rest only counted, so a header that claims a great many missing
/// files cannot flood the log.
struct LoadLogBudget {
    bool active = false;
    int problems = 0;
    bool verbose() const { return !active || problems < world_limits::kMaxLoadLogLines; }
};
LoadLogBudget gLoadLog;

bool isCustom(const GameObject& o) {
    return o.name.find("Custom") != std::string::npos;
}

/// The world folder of a valid save name, as every path is built: the slash after the
/// save folder comes out doubled.
std::string worldFolder(const std::string& saveuid) {
    return Files::persistentDataPath() + GameEngine::directory + saveuid;
}

/// "/" + N + "/" with N a valid save name.
bool isValidSaveUid(const std::string& saveuid) {
    return saveuid.size() >= 2 && saveuid.front() == '/' && saveuid.back() == '/' &&
           GameEngine::IsValidSaveName(saveuid.substr(1, saveuid.size() - 2));
}

/// Writes one record file; false (logged) when the folder or the file cannot be written.
/// `folderReady` skips the folder check when the caller has just made sure of it.
bool writeRecordFile(const std::string& saveuid, const std::string& saveName,
                     const std::string& text, bool folderReady = false) {
    if (!isValidSaveUid(saveuid)) {
        logRefusedName(saveuid);
        return false;
    }
    if (!GameEngine::IsValidSaveName(saveName) || saveName.empty()) {
        logRefusedName(saveName);
        return false;
    }
    const std::string folder = worldFolder(saveuid);
    if (!folderReady && !Files::DirectoryExists(folder) && !Files::CreateDirectory(folder)) {
        Log::Errorf("Cannot create the world folder {}; check that the data folder is writable",
                    folder);
        return false;
    }
    return Files::WriteText(folder + saveName + GameEngine::SaveName, text);
}

enum class ReadResult { Ok, Missing, Damaged };

/// Reads a record file of the world save `name`; `out` is untouched unless Ok.
/// A file larger than any the game writes is damaged without being parsed, and every value
/// must lie within the world's limits; `verbose` false reads without a log line.
template <class R>
ReadResult readRecordText(const std::string& path, const std::optional<std::string>& text, R& out,
                          bool verbose) {
    if (!text) return ReadResult::Missing;
    const auto damaged = [&](const std::string& why) {
        if (verbose)
            Log::Warningf("The world save file {} is damaged ({}) and is read as missing",
                          utf8::Printable(path), why);
        return ReadResult::Damaged;
    };
    if (text->size() > world_limits::kMaxRecordFileBytes)
        return damaged(fmt::format("larger than {} bytes, far beyond any file the game writes",
                                   world_limits::kMaxRecordFileBytes));
    R r;
    if (!FromJson(*text, r)) return damaged("not a JSON object of the record");
    if (std::string why = world_limits::Check(r); !why.empty()) return damaged(why);
    out = std::move(r);
    return ReadResult::Ok;
}

template <class R>
ReadResult readRecordPath(const std::string& path, R& out, bool verbose = true) {
    return readRecordText(path, Files::ReadText(path, world_limits::kMaxRecordFileBytes), out,
                          verbose);
}

template <class R>
ReadResult readRecordFile(const std::string& name, const std::string& stem, R& out,
                          bool verbose = true) {
    return readRecordPath(worldFolder("/" + name + "/") + stem + GameEngine::SaveName, out,
                          verbose);
}

/// The header of `name`, or false (with the missing-header defaults applied) when there
/// is none that can be read.
bool readHeader(const std::string& name, const std::string& stem, SaveSettings& out) {
    if (!GameEngine::IsValidSaveName(name) || !GameEngine::IsValidSaveName(stem) || stem.empty()) {
        logRefusedName(GameEngine::IsValidSaveName(name) ? stem : name);
        out = SaveSettings{};
        return false;
    }
    SaveSettings r;
    // A count below 0 is a world of no blocks whose time and gravity still apply.
    const ReadResult res = readRecordFile(name, stem, r);
    if (res != ReadResult::Ok) {
        Log::Info("Settings Load Error");
        Time::timeScale = 1;
        Physics2D::SetGravity(kDefaultGravity);
        out = SaveSettings{};
        return false;
    }
    out = std::move(r);
    return true;
}

Save recordOf(const GameObject& o) {
    Save s;
    const Type* t = o.GetComponent<Type>();
    s.item = t ? t->type : -1;
    s.tagg = o.tag;
    const Vector3 p = o.transform().position();
    s.x = p.x;
    s.y = p.y;
    s.z = p.z;
    const Vector3 e = o.transform().eulerAngles();
    s.rotX = e.x;
    s.rotY = e.y;
    s.rotZ = e.z;
    const Vector3 sc = o.transform().localScale();
    s.scaleX = sc.x;
    s.scaleY = sc.y;
    // Colour and mass are only read back for the custom block; others keep the zeros.
    if (isCustom(o)) {
        if (const auto* sr = o.GetComponent<SpriteRenderer>()) {
            s.colorR = sr->color.r;
            s.colorG = sr->color.g;
            s.colorB = sr->color.b;
        }
        if (const auto* rb = o.GetComponent<Rigidbody2D>()) s.mass = rb->mass;
    }
    return s;
}

/// A block or header file name of this save's format: "Main" or k in plain decimal below
/// `h`, then "data.txt".
bool isWrittenName(const std::string& file, int h) {
    const std::string& tail = GameEngine::SaveName;
    if (file.size() <= tail.size() || file.compare(file.size() - tail.size(), tail.size(), tail))
        return false;
    const std::string stem = file.substr(0, file.size() - tail.size());
    if (stem == "Main") return true;
    if (stem.size() > 9 || (stem.size() > 1 && stem[0] == '0')) return false;
    for (char c : stem)
        if (c < '0' || c > '9') return false;
    return std::stoi(stem) < h;
}

/// Writes the world save of a non-empty name as a whole: every file goes into a fresh
/// folder beside the world folder, which is flushed and then swapped into its place in one
/// step, so an interruption at any point leaves the old save or the new one. The fresh
/// folder's name holds "..", which no save name may, so it is never read as a save; one
/// left by an interrupted save is removed here. Files of the old folder that this save
/// does not write (block files numbered h or higher) are carried over unchanged.
void writeWholeSave(const std::string& name, const SaveSettings& header,
                    const std::vector<GameObject*>& objects) {
    const std::string saves = Files::persistentDataPath() + GameEngine::directory;
    const std::string target = saves + name;
    const std::string fresh = saves + name + "..saving";
    auto fail = [&](const char* what) {
        Log::Errorf(
            "World save \"{}\" was not written: {} ({}); the last save of that name is kept", name,
            writeAdvice(Files::lastError()), what);
        Files::DeleteTree(fresh);
    };
    if (Files::Exists(fresh) && !Files::DeleteTree(fresh)) return fail("a leftover folder");
    // Old saves of this name that a removal cut short left behind.
    const std::string trashStem = name + "..old-";
    for (const std::string& d : Files::FolderNames(saves))
        if (d.compare(0, trashStem.size(), trashStem) == 0 && !Files::BeingDeleted(saves + d))
            Files::DeleteTreeLater(saves + d);
    if (!Files::CreateDirectory(saves) || !Files::CreateNewDirectory(fresh))
        return fail("no folder");
    if (!Files::WriteNew(fresh + "/Main" + GameEngine::SaveName, ToJson(header)))
        return fail("the header");
    std::string path;
    for (int k = 0; k < header.h; ++k) {
        path = fresh + "/" + std::to_string(k) + GameEngine::SaveName;
        if (!Files::WriteNew(path, ToJson(recordOf(*objects[static_cast<size_t>(k)]))))
            return fail("a block file");
    }
    const bool existed = Files::DirectoryExists(target);
    if (existed)
        for (const std::string& f : Files::FileNames(target))
            if (!isWrittenName(f, header.h) && !isStaleTempName(f) &&
                !Files::Link(target + "/" + f, fresh + "/" + f))
                return fail("an old file");
    if (!Files::FlushFileSystem(fresh)) return fail("no flush");
    if (existed ? !Files::ExchangeFolders(fresh, target) : !Files::RenameNew(fresh, target))
        return fail("no swap");
    if (!existed) Files::Step("exchanged");
    if (!Files::FlushFolder(saves))
        Log::Errorf("World save \"{}\" may not be on the disk yet; save again", name);
    if (!existed) return;
    // The old save now lies under the fresh name. Removing thousands of files that are on
    // the disk takes seconds, so it moves to a name of its own and goes in the background;
    // what an interruption leaves of it is removed at the next save of this name.
    static unsigned trashCount = 0;
    const std::string trash =
        saves + trashStem + std::to_string(::getpid()) + "-" + std::to_string(trashCount++);
    if (!Files::RenameNew(fresh, trash)) {
        Files::DeleteTree(fresh);
        return;
    }
    Files::Step("trashed");
    Files::DeleteTreeLater(trash);
}

}  // namespace

bool GameEngine::IsValidSaveName(const std::string& name) {
    // "." would make the save folder itself the world folder of a name; text that is not
    // plain UTF-8 could not be stored as a preference nor shown in one log line.
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos && name != "." && utf8::IsPlainText(name);
}

void GameEngine::SaveSettingsToJson(SaveSettings so, std::string saveuid, std::string saveName) {
    writeRecordFile(saveuid, saveName, ToJson(so));
}

void GameEngine::SaveToJson(Save so, std::string saveuid, std::string saveName) {
    writeRecordFile(saveuid, saveName, ToJson(so));
}

SaveSettings GameEngine::LoadSettingsfromJson(std::string saveuid, std::string filename) {
    SaveSettings r;
    readHeader(saveuid, filename, r);
    return r;
}

namespace {
/// Block file `k` of the world folder `folder` (a valid save's, ending in "/"), as
/// LoadfromJson reads it.
std::string blockPath(const std::string& folder, int k) {
    return folder + std::to_string(k) + GameEngine::SaveName;
}

/// Block file `path`, already read (nullopt: missing); a missing or damaged one is item -1.
Save blockFromText(const std::string& path, const std::optional<std::string>& text) {
    Save r;
    const bool verbose = gLoadLog.verbose();
    if (readRecordText(path, text, r, verbose) != ReadResult::Ok) {
        if (verbose) Log::Info("Load Error");
        if (gLoadLog.active) ++gLoadLog.problems;
        // -1 is the number loading skips, so a missing block never becomes block 0.
        r = Save{};
        r.item = -1;
    }
    return r;
}

Save readBlockFile(const std::string& folder, int k) {
    const std::string path = blockPath(folder, k);
    return blockFromText(path, Files::ReadText(path, world_limits::kMaxRecordFileBytes));
}
}  // namespace

Save GameEngine::LoadfromJson(std::string saveuid, int filename) {
    if (!IsValidSaveName(saveuid)) {
        logRefusedName(saveuid);
        Save r;
        r.item = -1;
        return r;
    }
    return readBlockFile(worldFolder("/" + saveuid + "/"), filename);
}

void GameEngine::JsonSave() {
    std::vector<GameObject*> objects;
    for (const char* tag : kSavedTags) {
        std::vector<GameObject*> found = FindGameObjectsWithTag(tag);
        objects.insert(objects.end(), found.begin(), found.end());
    }

    const std::string name = Prefs::GetString("saveid", "");
    saveid = name;
    if (!IsValidSaveName(name)) {
        logRefusedName(name);
        return;
    }

    SaveSettings header;
    header.saveid = name;
    header.time = Time::timeScale;
    header.gravity = Physics2D::gravity().y;
    header.h = static_cast<int>(objects.size());
    const std::string saveuid = "/" + name + "/";
    if (!name.empty()) {
        writeWholeSave(name, header, objects);
        return;
    }
    // The empty name's files lie in the save folder itself, beside the other saves'
    // folders, so they are replaced file by file (each one whole), then flushed.
    removeStaleTempFiles(worldFolder(saveuid));
    // A failed write stops the save: the files already written are whole, and the rest
    // of the old save is left as it was rather than mixed further.
    if (!writeRecordFile(saveuid, "Main", ToJson(header))) {
        Log::Errorf("World save \"{}\" was not written: {}", name, writeAdvice(Files::lastError()));
        return;
    }
    for (int k = 0; k < header.h; ++k) {
        // The header write has just made the folder.
        if (!writeRecordFile(saveuid, std::to_string(k),
                             ToJson(recordOf(*objects[static_cast<size_t>(k)])), true)) {
            Log::Errorf("World save \"{}\" stopped at block file {} of {}: {}", name, k, header.h,
                        writeAdvice(Files::lastError()));
            return;
        }
    }
    const std::string folder = worldFolder(saveuid);
    if (!Files::FlushFileSystem(folder) || !Files::FlushFolder(folder))
        Log::Errorf("World save \"{}\" may not be on the disk yet; save again", name);
}

void GameEngine::Load() {
    const std::string name = Prefs::GetString("saveid", "");
    if (!IsValidSaveName(name)) {
        logRefusedName(name);
        return;
    }
    reset();
    saveid = name;

    SaveSettings header;
    readHeader(name, "Main", header);
    gLoadLog = LoadLogBudget{true, 0};
    const std::string folder = worldFolder("/" + name + "/");
    // Every file is read before the first block is made: thousands of reads in a row, and
    // then thousands of blocks in a row, each run with what it needs still at hand, cost
    // less than the two taking turns. The files are read a batch at a time by a few
    // threads, and parsed (and logged) here in block order; a batch bounds the texts held.
    constexpr int kBatch = 1024;
    std::vector<Save> saved;
    std::vector<std::string> paths;
    for (int first = 0; first < header.h; first += kBatch) {
        paths.clear();
        for (int k = first; k < std::min(header.h, first + kBatch); ++k)
            paths.push_back(blockPath(folder, k));
        const auto texts = Files::ReadTexts(paths, world_limits::kMaxRecordFileBytes);
        for (std::size_t i = 0; i < paths.size(); ++i) {
            Save s = blockFromText(paths[i], texts[i]);
            if (s.item < 0 || s.item >= static_cast<int>(blocks.size())) continue;
            saved.push_back(std::move(s));
        }
    }
    for (const Save& s : saved) {
        GameObject* t = blocks[static_cast<size_t>(s.item)].get();
        if (!t) continue;

        GameObject& o = Instantiate(*t);
        o.transform().SetPosition({s.x, s.y, 0});  // the saved z is not used
        o.transform().SetEulerAngles({s.rotX, s.rotY, s.rotZ});
        o.tag = s.tagg;
        // The scale (z 0, not 1) goes on before the body exists: scaling a live body
        // rebuilds its shapes, and thousands of rebuilds in one frame cost more than the
        // rest of the load together. The result is the same as scaling afterwards.
        o.transform().SetLocalScale({s.scaleX, s.scaleY, 0});
        if (auto* rb = o.GetComponent<Rigidbody2D>()) rb->simulated = true;
        if (auto* type = o.GetComponent<Type>()) type->type = s.item;
        if (isCustom(o)) {
            if (auto* sr = o.GetComponent<SpriteRenderer>())
                sr->color = Color{s.colorR, s.colorG, s.colorB, 1};
            if (auto* rb = o.GetComponent<Rigidbody2D>()) rb->mass = s.mass;
        }
    }

    if (gLoadLog.problems > world_limits::kMaxLoadLogLines)
        Log::Infof("Load Error: {} more block files of world save \"{}\" were missing or damaged",
                   gLoadLog.problems - world_limits::kMaxLoadLogLines, name);
    gLoadLog = LoadLogBudget{};

    // Two toggles keep the paused flag and apply its time scale and icon again.
    Pause();
    Pause();
}

void GameEngine::LoadSettings() {
    if (!IsValidSaveName(saveid)) {
        logRefusedName(saveid);
        return;
    }
    SaveSettings header;
    // A missing header has already applied time scale 1 and the default gravity.
    if (!readHeader(saveid, "Main", header)) return;
    Time::timeScale = header.time;
    Physics2D::SetGravity({0, header.gravity});
}

void GameEngine::ChangeSaveId() {
    if (!saveidtext) {
        Log::Error("ChangeSaveId needs the label saveidtext; set it in the scene");
        return;
    }
    const std::string name = SavePopUp::TypedName(*saveidtext);
    if (!IsValidSaveName(name)) {
        logRefusedName(name);
        return;
    }
    saveid = name;
    Prefs::SetString("saveid", name);
}
