#pragma once
// Runs a function in a forked child whose stderr goes into a pipe, for tests that read what
// the code under test writes there, or that need a process of their own (state kept once per
// process). The child ends with _exit(fn()), so that nothing of the parent's runs at its exit.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kit::test {

struct ChildRun {
    bool exited = false; // ended by _exit, not by a signal
    int status = -1;     // its exit status
    std::string err;     // everything it wrote to stderr
};

ChildRun runInChild(const std::function<int()>& fn);

// The lines of text that begin with prefix, each without it.
std::vector<std::string> linesAfter(std::string_view text, std::string_view prefix);

} // namespace kit::test
