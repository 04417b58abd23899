#include "panel/Screens.h"

namespace kvx::panel {

void ShowOnlyScreen(seams::ScreenModel& screen, const std::string& visiblePanel) {
    for (const std::string& panel : kScreenPanels) screen.setVisible(panel, panel == visiblePanel);
}

void ShowPowerState(seams::ScreenModel& screen, bool on) {
    screen.setPicture(kPowerKey, on ? "Power_Green.bmp" : "Power_White.bmp");
    for (int key = 1; key <= 8; ++key) screen.setVisible("View" + std::to_string(key) + "Ima", on);
}

void ClearReadings(seams::ScreenModel& screen) {
    for (const std::string& field : kReadingValueFields) {
        if (screen.has(field)) screen.setText(field, "");
    }
}

}  // namespace kvx::panel
