#include "tools/randomplayer/Driver.hpp"

#include <cstdio>

#include "game/Globals.hpp"

namespace randomplayer {

Driver::Driver(eng::RunnerOptions options, std::ostream& out) : m_options(std::move(options)), m_out(out)
{
    // The exit confirmation's yes ends the session; the player then starts the next.
    m_options.keepProcessOnExit = true;
}

Driver::~Driver() { stop(); }

bool Driver::start()
{
    stop();
    resetGlobals();
    m_session = std::make_unique<eng::HeadlessSession>(m_app, m_options, m_out);
    return m_session->start();
}

void Driver::stop()
{
    write(nullptr);
    m_session.reset();
}

// Frames between two inputs are written as one "frames" line before the next input.
void Driver::write(const char* line)
{
    if (!m_script) return;
    if (m_pendingFrames > 0) *m_script << "frames " << m_pendingFrames << "\n";
    m_pendingFrames = 0;
    if (line) *m_script << line << "\n";
}

void Driver::note(const char* command, eng::Vec2 at)
{
    if (!m_script) return;
    // %.9g gives back the same float when the script is read.
    char line[96];
    std::snprintf(line, sizeof line, "%s %.9g %.9g", command, static_cast<double>(at.x), static_cast<double>(at.y));
    write(line);
}

void Driver::down(eng::Vec2 at)
{
    note("down", at);
    m_session->down(at);
}

void Driver::move(eng::Vec2 at)
{
    note("move", at);
    m_session->move(at);
}

void Driver::up(eng::Vec2 at)
{
    note("up", at);
    m_session->up(at);
}

void Driver::tap(eng::Vec2 at)
{
    note("tap", at);
    m_session->tap(at);
}

void Driver::frames(long count)
{
    m_pendingFrames += count;
    m_session->frames(count);
}

void Driver::background()
{
    write("background");
    m_session->background();
}

void Driver::foreground()
{
    write("foreground");
    m_session->foreground();
}

void Driver::back()
{
    write("back");
    m_session->back();
}

void Driver::secondDown(eng::Vec2 at) { engine().touches().touchBegan(1, at); }
void Driver::secondMove(eng::Vec2 at) { engine().touches().touchMoved(1, at); }
void Driver::secondUp(eng::Vec2 at) { engine().touches().touchEnded(1, at); }

} // namespace randomplayer
