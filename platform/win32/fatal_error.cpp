#include "fatal_error.h"

#include <windows.h>

#include <csignal>
#include <cstdio>
#include <exception>

namespace drovane {
namespace {

constexpr UINT kFailureStatus = 1;
const wchar_t* const kMessageBoxTitle = L"Drovane";

// Writes the whole line to standard error; false where there is none (a
// program started from the desktop has no standard handles) or it takes nothing.
bool writeToStandardError(const std::string& line) {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error == nullptr || error == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    return WriteFile(error, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) && written == line.size();
}

void showMessageBox(const std::string& text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), length);
    MessageBoxW(nullptr, wide.c_str(), kMessageBoxTitle, MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

LONG WINAPI onUnhandledException(EXCEPTION_POINTERS* exception) {
    char what[96];
    std::snprintf(what, sizeof what, "unexpected fault 0x%08lX at %p",
                  static_cast<unsigned long>(exception->ExceptionRecord->ExceptionCode),
                  exception->ExceptionRecord->ExceptionAddress);
    FatalError::exit(what);
}

void onTerminate() {
    std::string what = "unexpected error";
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& error) {
            what += std::string(": ") + error.what();
        } catch (...) {
        }
    }
    FatalError::exit(what);
}

void onAbort(int) { FatalError::exit("the program aborted"); }

} // namespace

void FatalError::guardProcess() {
    // No system dialog for a fault, a missing drive or file: the program reports.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(onUnhandledException);
    std::set_terminate(onTerminate);
    std::signal(SIGABRT, onAbort);
}

void FatalError::exit(const std::string& what) {
    const std::string line = "drovane: " + what;
    if (!writeToStandardError(line + "\n"))
        showMessageBox(line);
    // At once: no destructor, handler or pending message runs after this.
    ExitProcess(kFailureStatus);
}

void FatalError::windowCall(const char* call) {
    exit(std::string("the window system call ") + call + " failed (error " + std::to_string(GetLastError()) + ")");
}

} // namespace drovane
