/*
 * Builds the settings file's path under a root folder and reads the [Results] keys as trimmed
 * strings; a missing file or key gives empty fields.
 */
#include "shell/ProgramSettings.h"

#include <QDir>
#include <QSettings>

namespace kvx::shell {

std::string SettingsFilePath(const std::string& root) {
    return QDir(QString::fromStdString(root))
        .filePath(QString::fromLatin1(kSettingsFileName))
        .toStdString();
}

ResultsSettings ReadResultsSettings(const std::string& root) {
    const QSettings file(QString::fromStdString(SettingsFilePath(root)), QSettings::IniFormat);
    const auto text = [&](const char* key) {
        // The file format reads a value with commas as a list.
        const QVariant value = file.value(QString::fromLatin1(key));
        // An unquoted value containing commas comes back as a string list. Joining it with ", "
        // restores one text, though "a,b" then reads as "a, b".
        const QString joined = value.typeId() == QMetaType::QStringList
                                   ? value.toStringList().join(QStringLiteral(", "))
                                   : value.toString();
        return joined.trimmed().toStdString();
    };
    return {text("Results/Url"), text("Results/Station"), text("Results/Operator")};
}

}  // namespace kvx::shell
