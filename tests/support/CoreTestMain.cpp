// The main of test programs that must run with no window system at all: a
// QCoreApplication only, and the program's fixed C locale.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <clocale>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
