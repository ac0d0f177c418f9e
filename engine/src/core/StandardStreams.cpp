#include "engine/core/StandardStreams.hpp"

#include <fcntl.h>
#include <unistd.h>

namespace eng {
namespace {

bool fill(int fd)
{
    if (::fcntl(fd, F_GETFD) != -1) return false;
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    // open() takes the lowest free number, which is this one when the lower ones are open.
    if (opened >= 0 && opened != fd) {
        ::dup2(opened, fd);
        ::close(opened);
    }
    return true;
}

} // namespace

ClosedStreams fillClosedStandardStreams()
{
    ClosedStreams closed;
    closed.input = fill(0);
    closed.output = fill(1);
    closed.error = fill(2);
    return closed;
}

} // namespace eng
