/*
 * Paths go from a queue through worker threads into a map of results, under one mutex that is
 * released during the decoding itself. An entry enters the map when its path is queued, so the map
 * shows both what is under way and what is finished. Taking a result hands over its surface and
 * forgets the path, so a later request decodes the file again.
 */
#include "PictureDecoder.hpp"

#include <SDL_image.h>

namespace eng {

SDL_Surface* decodePicture(const std::string& path)
{
    SDL_Surface* decoded = IMG_Load(path.c_str());
    if (!decoded) return nullptr;
    const Uint32 format = SDL_ISPIXELFORMAT_ALPHA(decoded->format->format) ? SDL_PIXELFORMAT_ARGB8888
                                                                           : SDL_PIXELFORMAT_RGB888;
    if (decoded->format->format == format) return decoded;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, format, 0);
    SDL_FreeSurface(decoded);
    if (!converted) IMG_SetError("%s", SDL_GetError());
    return converted;
}

PictureDecoder::PictureDecoder(unsigned threads)
{
    for (unsigned i = 0; i < threads; ++i) m_workers.emplace_back([this] { work(); });
}

PictureDecoder::~PictureDecoder()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A worker in the middle of a file finishes it before it sees the flag, so the workers are
        // joined before the leftovers are freed.
        m_stopping = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    for (std::thread& worker : m_workers) worker.join();
    dropUntaken();
}

void PictureDecoder::request(const std::string& path)
{
    // Without workers an entry would never finish and take() would wait on it forever; with none
    // stored, take() decodes the file itself.
    if (m_workers.empty()) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_results.emplace(path, Result{}).second) return;
        m_queue.push_back(path);
    }
    m_wake.notify_one();
}

void PictureDecoder::work()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_stopping) return;
        const std::string path = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        SDL_Surface* surface = decodePicture(path);
        // SDL keeps its error text per thread, so it is copied here for take() to set on the
        // caller's thread.
        const std::string error = surface ? std::string() : std::string(IMG_GetError());
        lock.lock();
        Result& result = m_results[path];
        result.done = true;
        result.surface = surface;
        result.error = error;
        m_finished.notify_all();
    }
}

SDL_Surface* PictureDecoder::take(const std::string& path)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto it = m_results.find(path);
    if (it == m_results.end()) {
        lock.unlock();
        return decodePicture(path);
    }
    m_finished.wait(lock, [&] { return m_results.at(path).done; });
    it = m_results.find(path);
    SDL_Surface* surface = it->second.surface;
    if (!surface) IMG_SetError("%s", it->second.error.c_str());
    m_results.erase(it);
    return surface;
}

void PictureDecoder::dropUntaken() { dropUntakenExcept({}); }

void PictureDecoder::dropUntakenExcept(const std::set<std::string>& keep)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_results.begin(); it != m_results.end();) {
        // Unfinished entries stay, because a worker will still store a surface in them.
        if (!it->second.done || keep.count(it->first)) {
            ++it;
            continue;
        }
        if (it->second.surface) SDL_FreeSurface(it->second.surface);
        it = m_results.erase(it);
    }
}

} // namespace eng
