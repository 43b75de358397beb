// Start-up and memory against the toolkit's floor: the program and the floor
// window (floor_window: a bare Qt window of the same size and caption, one
// frame painted from a file), side by side under Openbox.
#include "startup_comparison.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: startup_bench PATH-TO-DROVANE PATH-TO-FLOOR-WINDOW FRAME.bmp\n");
        return 2;
    }
    using drovane::bench::Contender;
    Contender program{"drovane", argv[1], {}};
    Contender floor{"floor", argv[2], {}};
    floor.surroundings.arguments = {argv[3]};
    drovane::bench::ComparisonSettings settings;
    settings.setting = "under Openbox";
    return drovane::bench::compareStartups(program, floor, settings);
}
