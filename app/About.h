// What --help and --version print.
#pragma once

#include <string>

// The game's and the runner's options in short, for --help.
std::string usageText();
// "gelarion 1.2.3", with the commit it was built from in a git checkout.
std::string versionText();
