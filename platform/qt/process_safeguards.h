#pragma once

#include <string>
#include <vector>

namespace drovane {

// Sets the process up so that hostile surroundings end the program with one
// line on standard error rather than a hang, an abort or something left behind:
// closed standard descriptors, a toolkit that cannot start or gives up later,
// and an X session without a session bus. The toolkit's notices that change
// nothing for the program stay off standard error. Made before the QApplication.
class ProcessSafeguards {
public:
    // An address where no session bus can be: connecting fails at once.
    static inline const char* const kNoSessionBus = "unix:path=/dev/null/no-session-bus";

    ProcessSafeguards();
    ~ProcessSafeguards();
    ProcessSafeguards(const ProcessSafeguards&) = delete;
    ProcessSafeguards& operator=(const ProcessSafeguards&) = delete;

    // The toolkit is up: the messages held back while it started go out now,
    // and later ones go out as they come.
    void toolkitStarted();

    // True for a toolkit message that tells of nothing the user would see
    // or have to mend; it never reaches standard error.
    static bool changesNothing(const std::string& message);

    // The line that says why the toolkit gave up, from its fatal message and
    // the messages held back while it started.
    static std::string fatalLine(const std::string& fatal, const std::vector<std::string>& heldBack);

private:
    // Opens /dev/null on each of descriptors 0 to 2 that is closed, so that no
    // connection or file the program opens later is taken for one of them.
    static void openStandardDescriptors();
    // Where no session bus is announced, points the bus address nowhere, so
    // that the toolkit does not launch a bus that outlives the program.
    static void keepSessionBusFromStarting();
};

} // namespace drovane
