/*
 * Checks a running game against itself from two sides. Printed lines arrive through onLine, which
 * keeps a score sum of its own and records the first violation, because a line can come in the
 * middle of a handler. Between inputs, check returns that violation or compares the live level,
 * the globals and the settings store with each other and with the sum. checkFile does the same for
 * the file on disk, and beforeRestart and afterRestart bracket a new process. An empty string
 * means that everything holds.
 */
#include "tools/randomplayer/Invariants.hpp"

#include <filesystem>
#include <system_error>

#include "engine/core/Log.hpp"
#include "game/Globals.hpp"
#include "level/Phase.hpp"
#include "tools/randomplayer/EventStream.hpp"

namespace randomplayer {
namespace {

constexpr int kFirstCase = 1;
constexpr int kLastCase = 5;

// The defaults stand for missing entries: a chosen case that was never stored reads as 0, which is
// allowed, while hasUnlocked tells a missing unlocked case from a stored 0.
struct Stored {
    bool hasUnlocked = false;
    int unlocked = 0;
    int chosen = 0;
    bool runBefore = false;
};

// An entry of the wrong type is passed over, so it counts as missing: a number stored under
// isRunMoreThanOnce leaves runBefore false.
Stored storedValues(const eng::SettingsStore& store)
{
    Stored out;
    for (const eng::SettingsEntry& entry : store.entries()) {
        if (entry.key == keys::GET_LEVEL_NO && !entry.isBool) {
            out.hasUnlocked = true;
            out.unlocked = entry.value;
        } else if (entry.key == keys::Select_Level && !entry.isBool) {
            out.chosen = entry.value;
        } else if (entry.key == keys::isRunMoreThanOnce && entry.isBool) {
            out.runBefore = entry.value != 0;
        }
    }
    return out;
}

// Children of the level layer named `name`: each find leaves one "+10" label and each
// wrong touch one "-5" label in the scene until the level is left.
long labelsNamed(const level::Phase& level, std::string_view name)
{
    long count = 0;
    for (const auto& child : level.children()) count += child->name() == name ? 1 : 0;
    return count;
}

// Objects are numbered from 1, so the loop includes kObjects itself.
long objectsFound(const level::Phase& level)
{
    long found = 0;
    for (int k = 1; k <= level::kObjects; ++k) found += level.search().Is_Obj_Found(k) != 0 ? 1 : 0;
    return found;
}

std::string checkCounts(const level::Phase& level)
{
    return countsProblem(level.search().rightcount(), objectsFound(level));
}

} // namespace

// The mismatch is tested first, so 11 against 10 found is reported as a mismatch. The upper limit
// matters when both numbers agree, as with 11 and 11, which objectsFound cannot produce but
// another caller can.
std::string countsProblem(int rightcount, long found)
{
    if (rightcount != found) return eng::formatString("rightcount is %d but %ld objects are found", rightcount, found);
    if (rightcount > level::kObjects) return eng::formatString("rightcount is %d, past 10", rightcount);
    return {};
}

long PlayStats::solved() const
{
    long total = 0;
    for (const auto& [name, count] : casesSolved) total += count;
    return total;
}

// The first violation wins and later ones are dropped. The text stays set, so check, checkFile and
// afterRestart return it from then on.
void Invariants::fail(std::string what)
{
    if (m_failure.empty()) m_failure = std::move(what);
}

void Invariants::onLine(std::string_view line)
{
    const std::optional<std::string> kind = stringField(line, "kind");
    if (!kind) return;
    if (*kind == "log") {
        if (std::optional<std::string> text = stringField(line, "text")) onLog(*text);
    } else if (*kind == "scene") {
        ++m_sceneGeneration;
        // A level is built just before its scene is asked for; its score starts at 0.
        const std::optional<std::string> scene = stringField(line, "scene");
        if (scene && scene->rfind("Phase_", 0) == 0) {
            m_levelBuilt = true;
            m_expectedScore = 0;
        }
    } else if (*kind == "diag") {
        const std::optional<std::string> text = stringField(line, "text");
        // The bridge reports every advertisement and share it would have made.
        if (!text || text->rfind("[bridge] ", 0) != 0) {
            // A diagnostic without a text member is a failure too, reported with the whole line.
            fail("unexpected diagnostic: " + text.value_or(std::string(line)));
        }
    } else if (*kind == "settings") {
        if (stringField(line, "op") == "write") ++m_stats.settingsWrites;
    } else if (*kind == "exit") {
        // A line without a status also fails here, since an empty optional differs from 0.
        if (numberField(line, "status") != 0) fail("the game exited with status " + std::string(line));
    }
}

// The sum is moved before it is compared because the game logs the score after the change: two
// finds and one wrong touch must log 10, 20 and 15. Until a level scene has been announced in this
// session, events are counted but scores are not compared.
void Invariants::onLog(const std::string& text)
{
    if (std::optional<long long> score = numberAfter(text, "Is_Level_1_Score=")) {
        ++m_stats.finds;
        m_expectedScore += 10;
        if (m_levelBuilt && *score != m_expectedScore) {
            fail(eng::formatString("a find logs the score %lld; 10 per find minus 5 per wrong touch gives %ld", *score,
                                   m_expectedScore));
        }
    } else if (std::optional<long long> lower = numberAfter(text, "Is_Level_1_Score_isNagative_Score=")) {
        ++m_stats.wrongTouches;
        m_expectedScore -= 5;
        if (m_levelBuilt && *lower != m_expectedScore) {
            fail(eng::formatString("a wrong touch logs the score %lld; 10 per find minus 5 per wrong touch gives %ld",
                                   *lower, m_expectedScore));
        }
    } else if (std::optional<long long> stored = numberAfter(text, "Is_Level_Score===")) {
        if (m_levelBuilt && *stored != m_expectedScore) {
            fail(eng::formatString("the score read back from the store is %lld, expected %ld", *stored,
                                   m_expectedScore));
        }
    } else if (std::optional<long long> count = numberAfter(text, "rightcount=")) {
        if (*count > level::kObjects) fail(eng::formatString("rightcount=%lld logged, past 10", *count));
    } else if (text == "level_Complite....") {
        // A completion is credited to the scene running when the line is printed, or to "?" if
        // there is no engine or scene.
        const eng::Scene* scene = eng::hasEngine() ? eng::engine().director().runningScene() : nullptr;
        ++m_stats.casesSolved[scene ? scene->className() : std::string("?")];
    } else if (text == "gameover....") {
        ++m_stats.gameOvers;
    } else if (text == "Get_isHint_Click....") {
        ++m_stats.hintsAsked;
    } else if (text == "Pause_btn_click_Click....") {
        ++m_stats.pauses;
    }
}

std::string Invariants::check(eng::Engine& engine)
{
    if (!m_failure.empty()) return m_failure;
    eng::Director& director = engine.director();
    const eng::Scene* scene = director.runningScene();
    // m_seenGeneration starts at -1, so the first check counts the opening scene. Several scene
    // changes between two checks count as one, for the scene running now.
    if (m_sceneGeneration != m_seenGeneration) {
        m_seenGeneration = m_sceneGeneration;
        m_lastClass = scene ? scene->className() : std::string();
        if (scene) ++m_stats.screens[m_lastClass];
    }
    m_stats.deepestStack = std::max(m_stats.deepestStack, director.sceneStack().size());
    // The pause switch may stay on once the director has ended; before that, the running screen
    // must be a level.
    if (director.isPaused() && !director.hasEnded()) {
        if (!scene || !dynamic_cast<const level::Phase*>(scene->screen())) {
            const std::string running = scene ? scene->className() : std::string("no scene");
            return "the pause switch is on while " + running + " runs: that scene is frozen";
        }
    }
    if (std::string broken = checkLevel(engine); !broken.empty()) return broken;
    return checkSettings(engine);
}

std::string Invariants::checkLevel(eng::Engine& engine)
{
    // Levels on the stack have only their find counts checked. The score is a single global, so it
    // is compared further down with the running level alone.
    for (const eng::Scene* below : engine.director().sceneStack()) {
        if (const auto* level = dynamic_cast<const level::Phase*>(below->screen())) {
            if (std::string broken = checkCounts(*level); !broken.empty()) return below->className() + ": " + broken;
        }
    }
    const eng::Scene* scene = engine.director().runningScene();
    const auto* level = scene ? dynamic_cast<const level::Phase*>(scene->screen()) : nullptr;
    if (!level) return {};
    const long plus = labelsNamed(*level, "Plus_Score_lbl");
    const long minus = labelsNamed(*level, "Minus_Score_lbl");
    if (plus != level->search().rightcount()) {
        return eng::formatString("%ld finds shown but rightcount is %d", plus, level->search().rightcount());
    }
    // Three finds and two wrong touches must give 30 - 10 = 20. The labels belong to this level,
    // which makes this sum independent of the log sum tested next.
    if (Is_Level_Score != 10 * plus - 5 * minus) {
        return eng::formatString("Is_Level_Score is %d after %ld finds and %ld wrong touches", Is_Level_Score, plus,
                                 minus);
    }
    if (m_levelBuilt && Is_Level_Score != m_expectedScore) {
        return eng::formatString("Is_Level_Score is %d but the log adds up to %ld", Is_Level_Score, m_expectedScore);
    }
    if (HINTS < 0 || HINTS > 3) return eng::formatString("HINTS is %d", HINTS);
    // Both ends are allowed: 0 and 60 pass, -1 and 61 fail.
    if (level->clock().Time_Count() < 0 || level->clock().Time_Count() > 60) {
        return eng::formatString("Time_Count is %d", level->clock().Time_Count());
    }
    return {};
}

std::string Invariants::checkSettings(eng::Engine& engine)
{
    const Stored stored = storedValues(engine.settings());
    if (!stored.runBefore) return "\"isRunMoreThanOnce\" is not stored as true";
    if (!stored.hasUnlocked) return "\"GET_LEVEL_NO\" is not stored";
    if (stored.unlocked < kFirstCase || stored.unlocked > kLastCase) {
        return eng::formatString("\"GET_LEVEL_NO\" holds %d, outside 1 to 5", stored.unlocked);
    }
    // 0 means that no value has been seen yet, which is unambiguous because the range test above
    // has already refused a stored 0. A drop, say from 4 to 2, is counted and not reported as a
    // failure.
    if (m_lastUnlocked != 0 && stored.unlocked < m_lastUnlocked) ++m_stats.unlockLowered;
    m_lastUnlocked = stored.unlocked;
    if (Get_Level_No != stored.unlocked) {
        return eng::formatString("Get_Level_No is %d, the store holds %d", Get_Level_No, stored.unlocked);
    }
    // With no stored choice, the global must be 0 as well.
    if (Select_Level != stored.chosen) {
        return eng::formatString("Select_Level is %d, the store holds %d", Select_Level, stored.chosen);
    }
    if (stored.chosen < 0 || stored.chosen > kLastCase) {
        return eng::formatString("\"Select_Level\" holds %d, outside 0 to 5", stored.chosen);
    }
    return {};
}

// Works on a copy because opening a damaged file moves it aside, which must not happen to the file
// the game is using. scratchDir has to exist, or the copy fails and that is returned as the
// problem.
std::string Invariants::checkFile(eng::Engine& engine, const std::string& scratchDir)
{
    namespace fs = std::filesystem;
    ++m_stats.fileChecks;
    const std::string path = engine.settings().path();
    std::error_code error;
    if (fs::exists(path + ".damaged", error)) return "the settings file was set aside as damaged: " + path + ".damaged";
    // Temp files are "<file>.tmp.<pid>.<n>", one name per write.
    const std::string tempPrefix = fs::path(path).filename().string() + ".tmp";
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(path).parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(tempPrefix, 0) == 0) return "a temp file is left next to the settings file: " + name;
    }
    const std::string copy = scratchDir + "/settings-copy.txt";
    // A leftover from an earlier check would otherwise be blamed on this copy.
    fs::remove(copy + ".damaged", error);
    if (!fs::copy_file(path, copy, fs::copy_options::overwrite_existing, error)) {
        return "cannot copy the settings file " + path + ": " + error.message();
    }
    // A new store on the copy, as the next start reads the file; a damaged file would
    // print a diag line (caught above) and be moved to ".damaged".
    const eng::SettingsStore reread(copy);
    // Opening the copy may have printed a diagnostic, which onLine has recorded by now.
    if (!m_failure.empty()) return m_failure;
    if (fs::exists(copy + ".damaged", error)) return "the settings file does not read back: it would be set aside";
    if (reread.entries() != engine.settings().entries()) {
        return "the settings file reads back other values than the game holds";
    }
    return {};
}

// Call this while the old engine still exists; afterRestart has only the number kept here to
// compare with.
void Invariants::beforeRestart(eng::Engine& engine)
{
    m_unlockedBeforeRestart = storedValues(engine.settings()).unlocked;
}

// Call this once the new process has loaded its globals. The score sum is dropped first, so scores
// are not compared again until the next level scene is announced.
std::string Invariants::afterRestart()
{
    m_levelBuilt = false;
    m_expectedScore = 0;
    m_lastClass.clear();
    ++m_stats.restarts;
    if (!m_failure.empty()) return m_failure;
    if (Get_Level_No != m_unlockedBeforeRestart) {
        return eng::formatString("after a restart Get_Level_No is %d; %d was stored before", Get_Level_No,
                                 m_unlockedBeforeRestart);
    }
    return {};
}

} // namespace randomplayer
