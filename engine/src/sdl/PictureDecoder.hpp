#pragma once
// Decodes PNG files into SDL surfaces on a few worker threads, so that the pictures
// a screen names are decoded side by side while the screen is still being built.
// Only decoding runs there; textures are made on the main thread from the result.
#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace eng {

// Decodes one file into the form the renderers copy fastest: ARGB8888 when the
// picture has an alpha channel, XRGB8888 (SDL's RGB888) when it has none. Null, with
// IMG_GetError() set, when it cannot be decoded.
SDL_Surface* decodePicture(const std::string& path);

class PictureDecoder {
public:
    explicit PictureDecoder(unsigned threads);
    ~PictureDecoder(); // waits for the workers; frees what nobody took
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Starts decoding a file, unless it is under way or done already.
    void request(const std::string& path);
    // The decoded file (the caller frees it), waiting for a request under way;
    // decoded here and now when it was never requested. Null, with IMG_GetError()
    // set on this thread, when the file cannot be decoded.
    SDL_Surface* take(const std::string& path);
    // Frees every decoded file that nobody took.
    void dropUntaken();
    // Frees the decoded files that nobody took, but those named in `keep`.
    void dropUntakenExcept(const std::set<std::string>& keep);

private:
    struct Result {
        bool done = false;
        SDL_Surface* surface = nullptr;
        std::string error;
    };
    void work();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    std::deque<std::string> m_queue;
    std::map<std::string, Result> m_results;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

} // namespace eng
