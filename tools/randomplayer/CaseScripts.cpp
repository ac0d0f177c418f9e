/*
 * Plays the game in-process along fixed routes and keeps the recorded input as runner scripts.
 * makePlayScripts() plays cases 1 to 5 singly and then all in one run, each with its own Guide,
 * whose Driver writes down every tap and wait as it carries them out. Each step expects a certain
 * screen or node; a mismatch throws StepFailure, which makePlayScripts() turns into an error and
 * no scripts at all. The settings files used while playing live in a temp directory that is
 * removed afterwards, and writePlayScripts() saves the finished texts.
 */
#include "tools/randomplayer/CaseScripts.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.hpp"
#include "engine/scene/Button.hpp"
#include "game/Globals.hpp"
#include "level/Phase.hpp"
#include "tools/randomplayer/Driver.hpp"
#include "tools/randomplayer/FreePoint.hpp"

namespace randomplayer {
namespace {

namespace fs = std::filesystem;

constexpr double kFrameRate = 60;

// A failed step: what was expected and what runs instead.
struct StepFailure {
    // Reaches the caller of makePlayScripts() unchanged as *error.
    std::string what;
};

std::string laterRunSettings(int unlocked)
{
    return eng::formatString("veltrane-settings 1\nint GET_LEVEL_NO %d\nbool isRunMoreThanOnce true\nend\n", unlocked);
}


// Walks one session through the game, with one method for each stretch of the route. The script
// stream belongs to the caller and must outlive the Guide, because the Driver's destructor may
// still write pending frames to it.
class Guide {
public:
    Guide(const std::string& settingsPath, const std::string& assets, std::ostream& script)
        : m_driver(options(settingsPath, assets), m_sink)
    {
        m_driver.recordTo(&script);
    }

    void start()
    {
        if (!m_driver.start()) throw StepFailure{"the game did not start"};
    }
    // Adding 0.5 rounds to the nearest frame, so 0.3 s is 18 frames even if the product falls a
    // hair short.
    void wait(double seconds) { m_driver.frames(static_cast<long>(seconds * kFrameRate + 0.5)); }

    void expect(const std::string& screen)
    {
        eng::Scene* scene = m_driver.running();
        const std::string running = scene ? scene->className() : "nothing";
        if (running != screen) throw StepFailure{"expected " + screen + ", " + running + " runs"};
    }

    // Taps a named node where no other named node (or any button) takes the touch first.
    void tapOnly(const std::string& name, const std::vector<std::string>& others = {})
    {
        eng::Scene* scene = m_driver.running();
        eng::Node* node = scene ? scene->findByName(name) : nullptr;
        if (!node) throw StepFailure{"no node " + name};
        std::vector<eng::Rect> avoid;
        for (const std::string& other : others) {
            // A name that is not on the screen is skipped; only the node to be tapped has to
            // exist.
            if (const eng::Node* o = scene->findByName(other)) avoid.push_back(o->worldBox());
        }
        tapIn(node->worldBox(), avoid, name);
    }

    void tapIn(eng::Rect area, const std::vector<eng::Rect>& avoid, const std::string& what)
    {
        // With no free point the step fails here, rather than recording a tap that something else
        // might take.
        const std::optional<eng::Vec2> at = freePoint(area, avoid);
        if (!at) throw StepFailure{"no free point on " + what};
        m_driver.tap(*at);
    }

    // Looked up anew at each use, so a step that comes after the level has ended fails instead of
    // working on an old screen.
    level::Phase& level()
    {
        auto* phase = m_driver.screen<level::Phase>();
        if (!phase) throw StepFailure{"no level runs"};
        return *phase;
    }

    // Boxes a touch meant for object `except` (0: none) must avoid.
    std::vector<eng::Rect> obstacles(int except)
    {
        level::Phase& phase = level();
        std::vector<eng::Rect> boxes;
        for (int k = 1; k <= level::kObjects; ++k) {
            // Objects already found are avoided too, as their state is not asked for.
            if (k != except) boxes.push_back(phase.search().Finding_Obj_sp(k)->worldBox());
        }
        boxes.push_back(phase.Moregames_sp()->worldBox());
        collectButtonBoxes(*m_driver.running(), boxes);
        return boxes;
    }

    eng::Rect playArea()
    {
        // One unit inside each edge; with Scale_X at 1, x runs from 1 to 1023. y0 is the bottom
        // edge.
        const level::Phase& phase = level();
        return {1, level::kPlayAreaBottom * phase.Scale_Y + 1, 1024 * phase.Scale_X - 1,
                level::kPlayAreaTop * phase.Scale_Y - 1};
    }

    // The part of a box inside the play area: x from 980 to 1060 becomes 980 to 1023 when Scale_X
    // is 1.
    eng::Rect within(eng::Rect box)
    {
        const eng::Rect area = playArea();
        return {std::max(box.x0, area.x0), std::max(box.y0, area.y0), std::min(box.x1, area.x1),
                std::min(box.y1, area.y1)};
    }

    // A wrong touch, a hint, pause and resume, then the ten finds.
    void solveLevel(const std::string& levelClass)
    {
        expect(levelClass);
        wait(0.5);
        // Keeps clear of every object and button, so that the touch counts as a wrong one.
        tapIn(playArea(), obstacles(0), "the play area");
        wait(0.3);
        tapOnly("Hint_item");
        wait(0.5);
        tapOnly("Pause_item");
        wait(0.5);
        // Checked before Resume is tapped, since afterwards a pause that never happened would look
        // the same.
        if (!m_driver.engine().director().isPaused()) throw StepFailure{"the pause button did not pause"};
        tapOnly("Pause_Resume_item");
        wait(0.3);
        for (int k = 1; k <= level::kObjects; ++k) {
            const eng::Rect box = level().search().Finding_Obj_sp(k)->worldBox();
            tapIn(within(box), obstacles(k), eng::formatString("object %d", k));
            wait(0.2);
        }
        // A tap that missed its object shows up here, with the count, and not as a wrong screen
        // after the long wait below.
        if (level().search().rightcount() != level::kObjects) {
            throw StepFailure{eng::formatString("%d objects found, not 10", level().search().rightcount())};
        }
        wait(7.5);
        expect("Level_Complite_Screen");
        wait(1.5);
    }

    // Starts on the case list and ends after the agency choice. The areas of the other cases are
    // passed as obstacles, so for case 3 the tap avoids 1, 2, 4, 5, 6 and 7.
    void intoCase(int k)
    {
        expect("Level_Screen");
        wait(0.5);
        std::vector<std::string> others;
        for (int i = 1; i <= 7; ++i) {
            if (i != k) others.push_back("Touch_area_sp." + std::to_string(i));
        }
        tapOnly("Touch_area_sp." + std::to_string(k), others);
        wait(1.2);
        chooseAgency(k);
    }

    // Apart from intoCase(), allCasesScript() calls this directly, because Next goes from a solved
    // case to the agency choice without the case list.
    void chooseAgency(int k)
    {
        expect("Select_File");
        // Catches a touch that a neighbouring case took, before the wrong level is played.
        if (Select_Level != k) throw StepFailure{eng::formatString("case %d chosen, not %d", Select_Level, k)};
        wait(0.5);
        tapOnly(k % 2 == 1 ? "Cops_sp" : "Fbi_sp");
        wait(1.2);
    }

    // Area 2 of the main screen opens the case list, which intoCase() then checks for. The case
    // list uses the same Touch_area_sp names for its own areas.
    void fromMainScreenIntoCase(int k)
    {
        expect("MainScreen");
        wait(3);
        tapOnly("Touch_area_sp.2", {"Touch_area_sp.1", "Touch_area_sp.3", "Touch_area_sp.4", "Touch_area_sp.5"});
        wait(0.5);
        intoCase(k);
    }

    void exitFromMainScreen()
    {
        expect("MainScreen");
        wait(1);
        tapOnly("Touch_area_sp.3", {"Touch_area_sp.1", "Touch_area_sp.2", "Touch_area_sp.4", "Touch_area_sp.5"});
        wait(1);
        expect("Exit_File");
        tapOnly("Exit_Yes_btn");
        // Driver sets keepProcessOnExit, so yes ends the session but not this process, and the
        // result can be asked for. stop() comes after, because it discards the session.
        if (!m_driver.hasExited()) throw StepFailure{"the exit confirmation's yes did not end the game"};
        m_driver.stop();
    }

private:
    static eng::RunnerOptions options(const std::string& settingsPath, const std::string& assets)
    {
        eng::RunnerOptions runner;
        runner.settingsPath = settingsPath;
        runner.assetDirectory = assets;
        return runner;
    }

    // Takes the session's output, which is not read. Declared before m_driver, which keeps a
    // reference to it, so that it is built first and destroyed last.
    std::ostringstream m_sink;
    Driver m_driver;
};

PlayScript caseScript(int k, const std::string& dir, const std::string& assets)
{
    PlayScript out{"case-" + std::to_string(k), laterRunSettings(k), ""};
    const std::string path = dir + "/" + out.name + ".settings.txt";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // Guide starts on it.
    std::ofstream(path) << out.settings;
    std::ostringstream script;
    script << "# Case " << k << " played through, from the main screen to the exit confirmation.\n";
    script << "# Start it on " << out.name << ".settings.txt (cases up to " << k << " open).\n";
    Guide guide(path, assets, script);
    guide.start();
    guide.fromMainScreenIntoCase(k);
    guide.solveLevel("Phase_" + std::to_string(k));
    guide.tapOnly("Home_btn");
    guide.wait(0.5);
    guide.exitFromMainScreen();
    // Read only after exitFromMainScreen(), whose stop() writes out any frames still pending.
    out.script = script.str();
    return out;
}

// Names a settings file that is not created beforehand, which makes it a first run. The empty
// settings text tells writePlayScripts() to write none either.
PlayScript allCasesScript(const std::string& dir, const std::string& assets)
{
    PlayScript out{"all-cases", "", ""};
    std::ostringstream script;
    script << "# A first run through all five cases, each solved, then out through the exit confirmation.\n";
    Guide guide(dir + "/all-cases.settings.txt", assets, script);
    guide.start();
    guide.fromMainScreenIntoCase(1);
    for (int k = 1; k <= 4; ++k) {
        guide.solveLevel("Phase_" + std::to_string(k));
        guide.tapOnly("Next_lvl_btn");
        guide.wait(0.5);
        // Next leads into the next case up to case 4; with case 5 open it goes home.
        if (k < 4) guide.chooseAgency(k + 1);
    }
    guide.fromMainScreenIntoCase(5);
    guide.solveLevel("Phase_5");
    guide.tapOnly("Home_btn");
    guide.wait(0.5);
    guide.exitFromMainScreen();
    out.script = script.str();
    return out;
}

} // namespace

std::optional<std::vector<PlayScript>> makePlayScripts(const std::string& assetDirectory, std::string* error)
{
    // mkdtemp() replaces the X's in place, so from then on pattern holds the real directory path.
    std::string pattern = (fs::temp_directory_path() / "veltrane-scripts-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        if (error) *error = "cannot create a temp directory";
        return std::nullopt;
    }
    std::vector<PlayScript> scripts;
    std::optional<std::vector<PlayScript>> result;
    try {
        for (int k = 1; k <= 5; ++k) scripts.push_back(caseScript(k, pattern, assetDirectory));
        scripts.push_back(allCasesScript(pattern, assetDirectory));
        // Reached only when all six plays went through; after a failure result stays null and the
        // scripts already made are dropped.
        result = std::move(scripts);
    } catch (const StepFailure& failure) {
        if (error) *error = failure.what;
    }
    std::error_code ignored;
    // The error code overload does not throw, so a failed clean-up leaves the result as it is.
    fs::remove_all(pattern, ignored);
    return result;
}

bool writePlayScripts(const std::vector<PlayScript>& scripts, const std::string& directory, std::string* error)
{
    // Not looked at: if the directory could not be made, opening the script below fails and is
    // reported there.
    std::error_code code;
    fs::create_directories(directory, code);
    for (const PlayScript& s : scripts) {
        std::ofstream script(directory + "/" + s.name + ".txt");
        script << s.script;
        if (!s.settings.empty()) std::ofstream(directory + "/" + s.name + ".settings.txt") << s.settings;
        if (!script) {
            // Stops at the first script that fails; those written before it stay on disk.
            if (error) *error = "cannot write " + directory + "/" + s.name + ".txt";
            return false;
        }
    }
    return true;
}

} // namespace randomplayer
