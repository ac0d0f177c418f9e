#pragma once
// A process started with standard input, output or error closed would hand those
// numbers to the next files it opens: the save's temp file would then receive the
// output. This puts /dev/null in place of each closed one.
namespace eng {

struct ClosedStreams {
    bool input = false;
    bool output = false;
    bool error = false;
};

// Which of descriptors 0, 1 and 2 were closed, each now open on /dev/null.
ClosedStreams fillClosedStandardStreams();

} // namespace eng
