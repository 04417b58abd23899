#include "shell/ProgramLocale.h"

#include <QLocale>
#include <clocale>

namespace kvx::shell {

void FixProgramLocale() {
    // QLocale::c() writes and reads numbers with "." and no group separator.
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    QLocale::setDefault(locale);
    // The application object sets the C library's locale from the environment
    // on Unix; stream and printf formatting must not follow it.
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_TIME, "C");
}

}  // namespace kvx::shell
