#pragma once
// What must hold after every input, whatever was played:
// - in the level in play, the score is 10 per find minus 5 per wrong touch (counted
//   from the level's own score labels and, independently, from the log lines);
//   rightcount equals the objects found and never passes 10;
// - the stored unlocked case ("GET_LEVEL_NO") is 1 to 5 and equals Get_Level_No, the
//   stored chosen case equals Select_Level;
// - the pause switch is only ever on while a level runs;
// - the settings file reads back, as a new process would read it, to what the game
//   holds in memory; it is never set aside; a restart keeps the unlocked case;
// - the engine says nothing but the bridge's lines (a settings diag means a write
//   failed or a file was set aside).
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Engine.hpp"

namespace randomplayer {

struct PlayStats {
    long events = 0;
    long restarts = 0;      // new processes: after the exit confirmation or a kill
    long kills = 0;         // processes ended without warning
    long unlockLowered = 0; // replaying case N stores N + 1 whatever was open (deliberate)
    long finds = 0;
    long wrongTouches = 0;
    long gameOvers = 0;
    long hintsAsked = 0;
    long pauses = 0;
    long settingsWrites = 0;
    long fileChecks = 0;
    size_t deepestStack = 0;
    std::map<std::string, long> screens;      // class name -> times it became the running scene
    std::map<std::string, long> casesSolved;  // level class -> completions
    long solved() const;
};

// What is wrong with a level's count of finds against the objects it marks found, or
// an empty string. The level keeps the two together; this is the check that says so.
std::string countsProblem(int rightcount, long found);

class Invariants {
public:
    explicit Invariants(PlayStats& stats) : m_stats(stats) {}

    // Every line the session prints, as it is printed (handlers may be running).
    void onLine(std::string_view line);
    // After each input. Returns what broke, or an empty string.
    std::string check(eng::Engine& engine);
    // Reads a copy of the settings file with a new store, as the next start would.
    std::string checkFile(eng::Engine& engine, const std::string& scratchDir);
    // Around a restart: the unlocked case held before must be the one restored.
    void beforeRestart(eng::Engine& engine);
    std::string afterRestart();
    // Counts the scene changes asked for (a new screen shows a new count), by the
    // events rather than by addresses, which a new scene may reuse.
    long sceneGeneration() const { return m_sceneGeneration; }

private:
    void fail(std::string what);
    void onLog(const std::string& text);
    std::string checkLevel(eng::Engine& engine);
    std::string checkSettings(eng::Engine& engine);

    PlayStats& m_stats;
    std::string m_failure;       // the first violation seen in a line, until the next check
    bool m_levelBuilt = false;   // the score lines belong to a level built this session
    long m_expectedScore = 0;    // from the log: +10 per find, -5 per wrong touch
    long m_sceneGeneration = 0;
    long m_seenGeneration = -1;
    std::string m_lastClass;
    int m_unlockedBeforeRestart = 0;
    int m_lastUnlocked = 0;
};

} // namespace randomplayer
