#include "process_safeguards.h"

#include "qt_window_services.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace drovane {
namespace {

// A toolkit message held back while the toolkit starts: as it came, and as
// it would have been written.
struct HeldMessage {
    std::string text;
    QString line;
};

// The toolkit's own threads report too.
std::mutex messagesMutex;
bool toolkitStarting = false;
QtMessageHandler earlierHandler = nullptr; // put back when the safeguards go
std::vector<HeldMessage> heldMessages;

// Every line the program leaves on standard error starts with its name, the
// toolkit's own messages included (such as Qt's "The X11 connection broke"
// before it ends the program).
void writeLines(const QString& text) {
    for (const QString& line : text.split(QLatin1Char('\n')))
        std::fprintf(stderr, "drovane: %s\n", qPrintable(line));
}

// The toolkit's fatal messages would abort with a core dump; the program ends
// the way it ends on every fatal error instead. While the toolkit starts, its
// messages are held back: if it gives up, the one line says why.
void handleToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const std::lock_guard lock(messagesMutex);
    if (type == QtFatalMsg) {
        std::vector<std::string> heldBack;
        for (const HeldMessage& held : heldMessages)
            heldBack.push_back(held.text);
        QtWindowServices::exitWithError(ProcessSafeguards::fatalLine(message.toStdString(), heldBack));
    }
    if (ProcessSafeguards::changesNothing(message.toStdString()))
        return;
    if (toolkitStarting) {
        heldMessages.push_back({message.toStdString(), qFormatLogMessage(type, context, message)});
        return;
    }
    writeLines(qFormatLogMessage(type, context, message));
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
}

// What the session bus library itself looks for before it launches a bus.
bool sessionBusAnnounced() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return true;
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    if (!runtimeDir || !*runtimeDir)
        return false;
    struct stat bus {};
    const std::string socket = std::string(runtimeDir) + "/bus";
    return ::stat(socket.c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode) && bus.st_uid == ::getuid();
}

} // namespace

ProcessSafeguards::ProcessSafeguards() {
    openStandardDescriptors();
    keepSessionBusFromStarting();
    toolkitStarting = true;
    earlierHandler = qInstallMessageHandler(handleToolkitMessage);
}

ProcessSafeguards::~ProcessSafeguards() {
    toolkitStarted();
    qInstallMessageHandler(earlierHandler);
}

void ProcessSafeguards::toolkitStarted() {
    const std::lock_guard lock(messagesMutex);
    toolkitStarting = false;
    for (const HeldMessage& held : heldMessages)
        writeLines(held.line);
    heldMessages.clear();
}

void ProcessSafeguards::openStandardDescriptors() {
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor is this one: the ones below are open.
        const int opened = ::open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened != descriptor)
            std::_Exit(EXIT_FAILURE); // nowhere to say so: standard error is among the closed
    }
}

void ProcessSafeguards::keepSessionBusFromStarting() {
    if (!sessionBusAnnounced())
        ::setenv("DBUS_SESSION_BUS_ADDRESS", kNoSessionBus, 1);
}

bool ProcessSafeguards::changesNothing(const std::string& message) {
    // Qt's notices about its runtime directory (XDG_RUNTIME_DIR not set, not
    // the user's, wrong permissions): Qt falls back on one of its own or on
    // none, and the program keeps nothing there.
    return message.rfind("QStandardPaths: ", 0) == 0;
}

std::string ProcessSafeguards::fatalLine(const std::string& fatal, const std::vector<std::string>& heldBack) {
    static const std::string kNoDisplay = "could not connect to display";
    for (const std::string& message : heldBack) {
        if (message.rfind(kNoDisplay, 0) != 0)
            continue;
        const std::string display = trimmed(message.substr(kNoDisplay.size()));
        return display.empty() ? "cannot open display: DISPLAY is not set" : "cannot open display \"" + display + "\"";
    }
    if (!heldBack.empty())
        return "the window system could not start: " + firstLine(heldBack.back());
    return firstLine(fatal);
}

} // namespace drovane
