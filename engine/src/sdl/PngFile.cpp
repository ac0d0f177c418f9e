#include "PngFile.hpp"

#include <SDL_image.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.hpp"

namespace eng {
namespace {

// An SDL stream that appends to a byte vector (SDL has none that grows).
SDL_RWops* memoryWriter(std::vector<unsigned char>& bytes)
{
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    // The stream only borrows the vector, which must outlive it.
    rw->hidden.unknown.data1 = &bytes;
    rw->hidden.unknown.data2 = nullptr; // the write position
    rw->size = [](SDL_RWops* self) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::vector<unsigned char>*>(self->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
        auto* data = static_cast<std::vector<unsigned char>*>(self->hidden.unknown.data1);
        const auto position = reinterpret_cast<std::uintptr_t>(self->hidden.unknown.data2);
        Sint64 base = 0;
        if (whence == RW_SEEK_CUR) base = static_cast<Sint64>(position);
        if (whence == RW_SEEK_END) base = static_cast<Sint64>(data->size());
        const Sint64 at = base + offset;
        // A position past the end is allowed: the next write grows the vector and the gap is
        // filled with zeros.
        if (at < 0) return SDL_SetError("seek before the start");
        self->hidden.unknown.data2 = reinterpret_cast<void*>(static_cast<std::uintptr_t>(at));
        return at;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* from, size_t size, size_t count) -> size_t {
        auto* data = static_cast<std::vector<unsigned char>*>(self->hidden.unknown.data1);
        const auto position = reinterpret_cast<std::uintptr_t>(self->hidden.unknown.data2);
        const size_t length = size * count;
        // Only bytes beyond the end grow the vector: with 100 held, 8 written at 96 make 104,
        // while 4 written at 16 overwrite and leave 100.
        if (data->size() < position + length) data->resize(position + length);
        if (length > 0) std::memcpy(data->data() + position, from, length);
        self->hidden.unknown.data2 = reinterpret_cast<void*>(position + length);
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

} // namespace

std::string writePngFile(SDL_Surface* surface, const std::string& path)
{
    std::vector<unsigned char> bytes;
    SDL_RWops* rw = memoryWriter(bytes);
    if (!rw) return formatString("cannot encode the picture: %s", SDL_GetError());
    if (IMG_SavePNG_RW(surface, rw, 1) != 0) return formatString("cannot encode the picture: %s", IMG_GetError());

    // Opened without waiting: a FIFO that nobody reads fails at once instead of holding
    // the run (and the save's lock) for good; the writes then wait as usual.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) return formatString("cannot create %s: %s", path.c_str(), std::strerror(errno));
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    std::string failure;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure = formatString("cannot write %s (%zu of %zu bytes written): %s", path.c_str(), done, bytes.size(),
                                   n < 0 ? std::strerror(errno) : "no progress");
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (failure.empty() && regular && ::fsync(fd) != 0) {
        failure = formatString("cannot sync %s: %s", path.c_str(), std::strerror(errno));
    }
    if (::close(fd) != 0 && failure.empty()) failure = formatString("cannot close %s: %s", path.c_str(), std::strerror(errno));
    // Never leave a picture cut short that looks like a screenshot; a device or a
    // FIFO given as the path is not ours to remove.
    if (!failure.empty() && regular) ::unlink(path.c_str());
    return failure;
}

} // namespace eng
