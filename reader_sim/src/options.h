// Command-line options of qx7100-sim.
#pragma once

#include "card.h"

#include <optional>
#include <string>
#include <vector>

namespace qxsim {

struct Options {
    CardSetup setup;
    bool noCard = false;
    std::string image; // card image to load (empty: a fresh card)
    bool save = false; // write the card back to the image on exit
    bool trace = false;
    std::string link;
    bool help = false;
};

struct ParsedOptions {
    std::optional<Options> options;
    std::string error; // when options is empty
};

ParsedOptions parseOptions(const std::vector<std::string>& args);

extern const char* const UsageText;

} // namespace qxsim
