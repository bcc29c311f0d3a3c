// Runs a shell command as its own process and keeps what it printed.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace kuv::test_support {

struct CommandResult {
    int status = -1;
    std::string out;
    std::string err;
};

// `errPath` takes the command's standard error while it runs; it is read
// back and removed afterwards.
inline CommandResult runCommand(const std::string& command, const std::string& errPath) {
    CommandResult result;
    FILE* pipe = popen((command + " 2>'" + errPath + "'").c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    size_t read;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, read);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ostringstream text;
    text << std::ifstream(errPath).rdbuf();
    result.err = text.str();
    std::remove(errPath.c_str());
    return result;
}

}  // namespace kuv::test_support
