// Starting a helper program (the desktop's link opener) without waiting for it: the frame loop
// never stops for it, and a thread reaps it when it ends so no zombie stays behind.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Starts argv[0] (looked up on PATH) with the given arguments. Returns its process id, or -1
// when it could not be started (with `error` set).
pid_t spawnDetached(const std::vector<std::string>& argv, std::string* error = nullptr);
