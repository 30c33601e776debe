// Running the game's programs from tests: the one runner, for the game
// executable, the replay tool and the shell commands that set up a folder.
#ifndef DREVAK_PROGRAMS_H
#define DREVAK_PROGRAMS_H

#include <string>

namespace testenv {

// What a program did.
struct ProgramRun {
    int status;       // its exit status; -1 if it did not exit normally
    std::string out;  // what it wrote to standard output
    std::string err;  // what it wrote to standard error
};

// The game executable and the replay tool of this build.
std::string gameProgram();
std::string replayTool();

// The emulator that runs this build's programs (a cross build's qemu-user, from
// CMAKE_CROSSCOMPILING_EMULATOR, one program); empty for a native build.
std::string emulator();

// word in single quotes for the shell, so that it stays one word whatever it holds.
std::string quoted(const std::string& word);

// Runs the shell command line `command` in the folder dir, on SDL's dummy video
// driver with no input, and keeps what it writes. Its standard output goes to
// `out` unless toStdout redirects it (">&-" closes it, ">/dev/full" fills it).
ProgramRun runProgram(const std::string& dir, const std::string& command,
                      const std::string& toStdout = "");

// Runs the replay tool on the script file at scriptPath, in the folder dir
// (through the emulator of a cross build); killed if it runs for over a
// minute, ten under an emulator.
ProgramRun runReplay(const std::string& dir, const std::string& scriptPath,
                     const std::string& toStdout = "");

// The number of lines in text (its newlines).
int countLines(const std::string& text);

} // namespace testenv

#endif
