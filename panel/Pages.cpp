/*
 * Moves the front panel between its pages. Each page change puts the cursor on the title, may
 * announce the page to the instrument with "DISP:PAGE" and wait for confirmation, shows that
 * page's panel, sets polling and redraws the soft-key labels. The MEAS and SETUP keys first redraw
 * the old page with RedrawOnly, then set the new page and switch again with Send. ENLARGE DISPLAY
 * has no row or labels of its own, so the handlers that enter and leave it show and hide its panel
 * themselves.
 */
#include "panel/Pages.h"

#include "link/Commands.h"
#include "panel/Cursor.h"
#include "panel/Screens.h"

#include <array>

namespace kvx::panel {

namespace {

const std::string kEnlargePanel = "EnlargeDispPan";
const std::string kMeasDisplayPanel = "MeasDispPan";
const std::string kEnlargeLabel = "View8Ima";

// The pages SwitchPage announces: their panel and their word in
// "DISP:PAGE …" and in the answer to "DISP:PAGE?".
struct PageRow {
    Page page;
    std::string panel;
    std::string word;
};
// Pages absent here (the list, sweep, ENLARGE DISPLAY and Off pages) make announcePage return at
// once, so SwitchPage with Send sends no page word for them and changes neither panels nor
// polling.
const std::array<PageRow, 5> kPageRows = {{
    {Page::MeasDisplay, "MeasDispPan", "MEAS"},
    {Page::MeasSetup, "MeasSetupPan", "MSET"},
    {Page::BinMeas, "BinMeasPan", "BINM"},
    {Page::BinSetup, "BinSetupPan", "BSET"},
    {Page::BinCount, "BinCountPan", "BCO"},
}};

// Soft-key labels of each page, for View1Ima..View5Ima and View8Ima.
// ENLARGE DISPLAY keeps the labels of the page it was entered from.
using Labels = std::array<const char*, 6>;
// Key 5 opens BIN MEAS, the way to the three bin pages.
constexpr Labels kMeasDisplayLabels = {"ViewMeasSetup.bmp", "ViewListSetup.bmp",
                                       "ViewListMeas.bmp",  "ViewSweepGraph.bmp",
                                       "ViewBinMeas.bmp",   "Enlarge.bmp"};
constexpr Labels kMeasSetupLabels = {"ViewMeasDisplay.bmp", "ViewParaFrame.bmp",
                                     "ViewParaFrame.bmp",   "ViewParaFrame.bmp",
                                     "ViewParaFrame.bmp",   "X_AxisBlank.bmp"};
constexpr Labels kBinMeasLabels = {"ViewMeasDisplay.bmp", "ViewMeasSetup.bmp", "ViewBinSetup.bmp",
                                   "ViewBinCount.bmp",    "ViewParaFrame.bmp", "X_AxisBlank.bmp"};
constexpr Labels kBinSetupLabels = {"ViewMeasDisplay.bmp", "ViewMeasSetup.bmp", "ViewBinMeas.bmp",
                                    "ViewBinCount.bmp",    "ViewParaFrame.bmp", "X_AxisBlank.bmp"};
constexpr Labels kBinCountLabels = {"ViewMeasDisplay.bmp", "ViewMeasSetup.bmp", "ViewBinSetup.bmp",
                                    "ViewBinMeas.bmp",     "ViewParaFrame.bmp", "X_AxisBlank.bmp"};

// Null for Off and ENLARGE DISPLAY, so drawLabels leaves the pictures as they are; that is how
// ENLARGE DISPLAY keeps the labels of the page it was entered from. The list and sweep pages share
// the MEAS DISPLAY labels.
const Labels* LabelsOf(Page page) {
    switch (page) {
        case Page::MeasDisplay:
        case Page::ListMeas:
        case Page::ListSetup:
        case Page::SweepGraph:
            return &kMeasDisplayLabels;
        case Page::MeasSetup:
            return &kMeasSetupLabels;
        case Page::BinMeas:
            return &kBinMeasLabels;
        case Page::BinSetup:
            return &kBinSetupLabels;
        case Page::BinCount:
            return &kBinCountLabels;
        case Page::Off:
        case Page::EnlargeDisplay:
            break;
    }
    return nullptr;
}

}  // namespace

void Pages::SwitchPage(Transmit transmit) {
    // When the cursor is already on the title, no field is redrawn here.
    if (state_.navigation.cursorField != kTitleField) {
        state_.navigation.cursorField = kTitleField;
        cursor_.DrawField(Highlight::Before);
        cursor_.DrawField(Highlight::Now);  // the title; draws the labels itself
    }
    // Both cursor fields end on the title, whichever branch ran.
    state_.navigation.cursorField = kTitleField;
    state_.navigation.lastCursorField = kTitleField;
    if (transmit == Transmit::Send) announcePage();
    drawLabels();
}

void Pages::announcePage() {
    const PageRow* row = nullptr;
    for (const PageRow& candidate : kPageRows) {
        if (candidate.page == state_.page) row = &candidate;
    }
    if (row == nullptr) return;
    // ENLARGE DISPLAY is left alone: whoever leaves it hides it.
    for (const PageRow& other : kPageRows) screen_.setVisible(other.panel, &other == row);
    const bool measuring = row->page == Page::MeasDisplay || row->page == Page::BinMeas;
    // A page that takes no readings stops polling before its word goes out. The two measuring
    // pages keep polling as it was until applyPollingRule decides after the confirmation.
    if (!measuring) link_.stopPolling();
    link_.SendAndConfirm(link::commands::Page(row->word), row->word);
    if (measuring) {
        applyPollingRule();
    } else if (row->page == Page::BinCount) {
        // The count page polls to count, but its ticks ask for no reading.
        if (state_.counting.on) applyPollingRule();
        actions_.ShowBinCount(state_.counting.on ? 1 : 2);
    }
}

void Pages::applyPollingRule() {
    // Only the internal trigger source polls; any other source stops polling.
    if (state_.settings.triggerSource == measure::TriggerSource::Internal) {
        link_.startPolling();
    } else {
        link_.stopPolling();
    }
}

void Pages::drawLabels() {
    const Labels* labels = LabelsOf(state_.page);
    if (labels == nullptr) return;
    // Entries 0..4 go to View1Ima..View5Ima, and entry 5 goes to View8Ima, the label of the
    // ENLARGE key.
    for (int key = 1; key <= 5; ++key) {
        screen_.setPicture("View" + std::to_string(key) + "Ima", (*labels)[key - 1]);
    }
    screen_.setPicture(kEnlargeLabel, (*labels)[5]);
}

// MEAS and SETUP do nothing while the instrument is off or a number is being typed.
bool Pages::keysLocked() const { return !link_.state().PowerOn || state_.entry.inProgress; }

void Pages::enterEnlargeDisplay() {
    // The current page is redrawn with its cursor on the title and its own labels, and it stays
    // the page until ENLA is confirmed. No polling is set here; MeasKey applies the polling rule
    // afterwards, and EnlargeKey does not.
    SwitchPage(Transmit::RedrawOnly);
    link_.SendAndConfirm(link::commands::Page("ENLA"), "ENLA");
    state_.page.set(Page::EnlargeDisplay);
    // This makes a later MEAS key return to ENLARGE DISPLAY instead of MEAS DISPLAY. Only leaving
    // through the ENLARGE key clears it.
    state_.navigation.enlargePreferred = true;
    ShowOnlyScreen(screen_, kEnlargePanel);
    screen_.setPicture(kEnlargeLabel, "Normal.bmp");
}

void Pages::MeasKey() {
    if (keysLocked()) return;
    const Page page = state_.page;
    if (state_.navigation.enlargePreferred) {
        if (page == Page::EnlargeDisplay) return;
        enterEnlargeDisplay();
        // enterEnlargeDisplay sets no polling of its own, so the trigger rule is applied here.
        applyPollingRule();
    } else if (page == Page::MeasSetup || page == Page::BinMeas || page == Page::BinSetup ||
               page == Page::BinCount) {
        // The old page is redrawn without sending, then MEAS DISPLAY is announced.
        SwitchPage(Transmit::RedrawOnly);
        state_.page.set(Page::MeasDisplay);
        SwitchPage(Transmit::Send);
    } else if (state_.navigation.cursorField != kTitleField) {
        SwitchPage(Transmit::Send);  // back to the title, the page announced again
    }
}

void Pages::SetupKey() {
    if (keysLocked()) return;
    const Page page = state_.page;
    if (page == Page::EnlargeDisplay) {
        // announcePage leaves the ENLARGE panel alone, so it is hidden here. enlargePreferred
        // stays set, so a later MEAS key goes back to ENLARGE DISPLAY.
        screen_.setVisible(kEnlargePanel, false);
        state_.page.set(Page::MeasSetup);
        SwitchPage(Transmit::Send);
    } else if (page == Page::MeasDisplay || page == Page::BinMeas || page == Page::BinSetup ||
               page == Page::BinCount) {
        SwitchPage(Transmit::RedrawOnly);
        state_.page.set(Page::MeasSetup);
        SwitchPage(Transmit::Send);
    } else if (state_.navigation.cursorField != kTitleField) {
        SwitchPage(Transmit::Send);
    }
}

void Pages::EnlargeKey() {
    // Soft key 8 counts as pressed while this key runs, and is 0 again afterwards. From any page
    // other than MEAS DISPLAY or ENLARGE DISPLAY nothing else happens.
    state_.navigation.pressedSoftKey = 8;
    if (state_.page == Page::MeasDisplay) {
        enterEnlargeDisplay();
    } else if (state_.page == Page::EnlargeDisplay) {
        state_.page.set(Page::MeasDisplay);
        SwitchPage(Transmit::Send);
        state_.navigation.enlargePreferred = false;
        // After MEAS DISPLAY is announced, the enlarge panel is hidden and the MEAS DISPLAY panel
        // is shown, and the ENLARGE label is restored.
        screen_.setVisible(kEnlargePanel, false);
        screen_.setVisible(kMeasDisplayPanel, true);
        screen_.setPicture(kEnlargeLabel, "Enlarge.bmp");
    }
    state_.navigation.pressedSoftKey = 0;
}

void Pages::SoftKey(int key) {
    // Handlers such as the entry's unit keys read pressedSoftKey during dispatch; it is reset to 0
    // once the key is handled.
    state_.navigation.pressedSoftKey = key;
    actions_.SoftKeyDispatch(key);
    state_.navigation.pressedSoftKey = 0;
}

}  // namespace kvx::panel
