// Running the game's programs from tests.
#include "support/Programs.h"

#include <stdlib.h>
#include <sys/wait.h>

#include "support/TestEnv.h"

namespace testenv {

std::string gameProgram() { return std::string(DREVAK_BUILD_DIR) + "/drevak"; }

std::string replayTool() { return std::string(DREVAK_BUILD_DIR) + "/drevak-replay"; }

std::string emulator() { return DREVAK_TEST_EMULATOR; }

std::string quoted(const std::string& word) {
    std::string out = "'";
    for (char c : word)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

ProgramRun runProgram(const std::string& dir, const std::string& command,
                      const std::string& toStdout) {
    std::string scratch = makeTempDir();
    std::string outFile = scratch + "/out.txt", errFile = scratch + "/err.txt";
    std::string redirect = toStdout.empty() ? ">" + quoted(outFile) : toStdout;
    // The braces take the redirections for every part of a command such as "a && b".
    std::string line = "cd " + quoted(dir) + " && export SDL_VIDEODRIVER=dummy && { " + command +
                       "; } " + redirect + " 2>" + quoted(errFile) + " </dev/null";
    ProgramRun run;
    int status = system(line.c_str());
    run.status = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readFile(outFile);
    run.err = readFile(errFile);
    return run;
}

ProgramRun runReplay(const std::string& dir, const std::string& scriptPath,
                     const std::string& toStdout) {
    // A run that does not end within a minute is killed (status 137): a script
    // the tool should have refused could otherwise run for hours.
    std::string tool = quoted(replayTool());
    if (!emulator().empty())
        tool = "timeout -s KILL 600 " + quoted(emulator()) + " " + tool;
    else
        tool = "timeout -s KILL 60 " + tool;
    return runProgram(dir, tool + " " + quoted(scriptPath), toStdout);
}

int countLines(const std::string& text) {
    int n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

} // namespace testenv
