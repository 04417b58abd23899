#pragma once

#include "app/PictureSource.h"
#include "measure/LastReading.h"
#include "panel/PanelState.h"
#include "panel/RunState.h"
#include "seams/Clock.h"
#include "seams/Dialogs.h"
#include "seams/ScreenModel.h"
#include "shell/Folders.h"
#include "shell/Guards.h"

#include <QMainWindow>
#include <memory>

class QTabWidget;
class QWidget;
class QLineEdit;
class QComboBox;
class QPlainTextEdit;

namespace kvx {

class FrontPanel;
class ScreenRenderer;

// What the main window is built from: injected so tests can run it in
// virtual time against scripted dialogs.
struct FormContext {
    Clock& clock;
    Dialogs& dialogs;
    FixedFolders folders;
    PictureSource pictures;
};

// The one main window. It owns every piece of program state and wires the
// parts together; the logic itself lives in the libraries.
class TLCRForm final : public QMainWindow {
    Q_OBJECT
  public:
    explicit TLCRForm(FormContext context);
    ~TLCRForm() override;

    static constexpr const char* kCaption = "KVX-4000 Series";

    PanelState& panelState() { return panel_; }
    RunState& runState() { return run_; }
    ScreenModel& screen() { return screen_; }
    const LastReading& lastReading() const { return lastReading_; }
    Timer& lcrTimer() { return *lcrTimer_; }
    Timer& stepTimer() { return *stepTimer_; }

    // The "Main View" button of the List Meas, List Setup and Sweep Graph tabs.
    void returnToMainView();
    void showAbout();
    void toggleConsole();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildMenu();
    void buildPages();
    QWidget* buildWorkTab(const char* panelName, const char* mainViewButton);
    void buildConsole();
    void onTabChanged(int index);
    void setWorkTabsVisible(bool visible);

    FormContext context_;
    PanelState panel_;
    RunState run_;
    LastReading lastReading_;
    ScreenModel screen_;
    OpenPanels openPanels_;
    std::unique_ptr<Timer> lcrTimer_;
    std::unique_ptr<Timer> stepTimer_;

    QWidget* lcrPanel_ = nullptr;
    QTabWidget* pages_ = nullptr;
    FrontPanel* frontPanel_ = nullptr;
    QWidget* consolePanel_ = nullptr;
    std::unique_ptr<ScreenRenderer> renderer_;
    int lastTab_ = kTabMainView;
};

}  // namespace kvx
