#include "panel/Screens.h"

namespace kvx::panel {

bool EntryStripOpen(const seams::ScreenModel& screen) {
    // The strip is built hidden: a model that never wrote it has no entry open.
    return screen.has(kEntryStrip) && screen.control(kEntryStrip).visible;
}

void ShowOnlyScreen(seams::ScreenModel& screen, const std::string& visiblePanel) {
    for (const std::string& panel : kScreenPanels) screen.setVisible(panel, panel == visiblePanel);
}

void ShowPowerState(seams::ScreenModel& screen, bool on) {
    screen.setPicture(kPowerKey, on ? "Power_Green.bmp" : "Power_White.bmp");
    for (int key = 1; key <= 8; ++key) screen.setVisible("View" + std::to_string(key) + "Ima", on);
}

}  // namespace kvx::panel
