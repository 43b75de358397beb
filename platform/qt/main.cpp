// drovane: an endless animation of a cam-driven valve mechanism.
#include "busy_counter.h"
#include "desktop_identity.h"
#include "form1.h"
#include "process_safeguards.h"
#include "qt_window_services.h"
#include "toolkit_settings.h"

#include <QApplication>

int main(int /*argc*/, char** argv) {
    // The program takes no command line: Qt sees only the program's name.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    drovane::ProcessSafeguards safeguards;
    drovane::applyToolkitSettings();
    QApplication application(qtArgc, qtArgv);
    safeguards.toolkitStarted();
    drovane::applyDesktopIdentity();

    drovane::QtWindowServices window;
    drovane::BusyCounter counter;
    drovane::Form1 form(window, counter);
    window.show(form);
    return QApplication::exec();
}
