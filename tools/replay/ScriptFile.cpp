// Reading a replay script file into the steps the run takes, in time order,
// a piece at a time and within a size limit.
#include "ScriptFile.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <new>

#include "ReplayScript.h"
#include "platform/RegularFile.h"

std::vector<Step> steps;
std::string shotNames;
Uint32 lastMs = 0;

// Largest script the tool reads: the longest one in tests/replays is 21 kB.
static const off_t maxScriptBytes = 64 << 20;

// Keeps one parsed line as a step.
static void keepStep(const ReplayLine& l, void*) {
    Step s;
    s.ms = l.ms;
    s.value = l.stallMs;
    s.lineNumber = l.lineNumber;
    s.key = (Uint16)l.key;
    s.verb = (Uint8)l.verb;
    if (l.verb == verbShot) {
        s.value = (Uint32)shotNames.size();
        shotNames += l.file;
        shotNames += '\0';
    }
    steps.push_back(s);
}

// Reads and parses the script into the steps, in time order; false with the
// message in `why`. The script is read a piece at a time: what it costs in
// memory is its steps (16 bytes a line; a line has at least 10 bytes) and
// its shot names. A larger script than maxScriptBytes is refused, and so is
// one the memory cannot hold.
bool readScript(const char* path, std::string& why) {
    int systemError;
    int fd = openRegularFile(path, systemError);
    struct stat st;
    if (fd >= 0 && fstat(fd, &st) != 0) {
        systemError = errno;
        close(fd);
        fd = -1;
    }
    if (fd < 0) {
        why = std::string("cannot read ") + path + ": " +
              (systemError ? strerror(systemError) : "not a regular file");
        return false;
    }
    off_t size = st.st_size;
    std::string tooLarge = std::string(path) + ": larger than a script may be (" +
                           std::to_string((long long)maxScriptBytes) + " bytes)";
    if (size > maxScriptBytes) {
        close(fd);
        why = tooLarge;
        return false;
    }
    try {
        steps.reserve((size_t)size / 10 + 1);
        ReplayReader reader;
        reader.init(keepStep, 0);
        static char piece[65536];
        off_t total = 0;
        ssize_t n;
        while ((n = read(fd, piece, sizeof(piece))) != 0) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                why = std::string("cannot read ") + path + ": " + strerror(errno);
                close(fd);
                return false;
            }
            total += n;
            if (total > maxScriptBytes) {
                why = tooLarge;
                close(fd);
                return false;
            }
            if (!reader.feed(piece, (size_t)n))
                break;
        }
        close(fd);
        if (!reader.finish()) {
            why = std::string(path) + ": " + reader.error;
            return false;
        }
        // Equal times keep script order: each line's number is its place.
        std::sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) {
            return a.ms != b.ms ? a.ms < b.ms : a.lineNumber < b.lineNumber;
        });
    } catch (const std::bad_alloc&) {
        close(fd);
        why = std::string(path) + ": too large for the memory the tool may take (" +
              std::to_string((long long)size) + " bytes)";
        return false;
    }
    ClockReach reach;
    reach.init();
    for (const Step& s : steps) {
        if (!reach.take(s.ms, (ReplayVerb)s.verb, s.value, s.lineNumber, why)) {
            why = std::string(path) + ": " + why;
            return false;
        }
        lastMs = std::max(lastMs, s.ms);
    }
    return true;
}
