// Claims the single-instance guard for the root given as argument, says so,
// and waits to be killed: lets a test leave a crashed copy's lock behind.
#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    kvx::shell::SingleInstance guard(argv[1]);
    if (!guard.claim()) return 1;
    std::puts("claimed");
    std::fflush(stdout);
    return app.exec();
}
