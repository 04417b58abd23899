#pragma once

#include "app/PictureSource.h"
#include "link/Connection.h"
#include "run/LinkWarnings.h"
#include "run/Program.h"
#include "seams/Clock.h"
#include "seams/Dialogs.h"
#include "seams/Port.h"
#include "seams/ScreenModel.h"
#include "shell/Folders.h"
#include "shell/Guards.h"

#include <QMainWindow>
#include <memory>
#include <optional>

class QTabWidget;
class QWidget;

namespace kvx::app {

class ComPortPanel;
class ConsolePanel;
class FrontPanel;
class HistoryWindow;
class ScreenRenderer;
class SweepGraphTab;

// What the main window is built from: injected so tests can run it in
// virtual time against scripted dialogs.
struct FormContext {
    seams::Clock& clock;
    seams::Port& port;
    seams::Dialogs& dialogs;
    shell::FixedFolders folders;
    PictureSource pictures;
    // Where every run is recorded; none records nothing.
    std::optional<run::RecordingSettings> recording = {};
};

// The one main window. It builds the widgets of every tab and wires them to
// the program's logic (run::Program); it decides nothing itself.
class TLCRForm final : public QMainWindow, private link::ConnectionView {
    Q_OBJECT
  public:
    explicit TLCRForm(FormContext context);
    ~TLCRForm() override;

    run::Program& program() { return *program_; }
    seams::ScreenModel& screen() { return screen_; }

    // The "Main View" button of the List Meas, List Setup and Sweep Graph tabs.
    void returnToMainView();
    // A tab soft key of MEAS DISPLAY: the work tabs instead of Main View, the one of `page` active.
    void showWorkTab(session::Page page);
    // Main View alone among the tabs, and active.
    void showMainView();
    void showAbout();
    // Menu item "Setting".
    void openSettings();
    void toggleConsole();
    // Menu item "History": the recorded runs, in a window of their own.
    void showHistory();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildMenu();
    void buildPages();
    void buildSettingsPanel();
    void onTabChanged(int index);
    void setWorkTabsVisible(bool visible);
    void onKey(const QString& name);
    void buildStatusLine();

    // ConnectionView
    void setSettingsPanelVisible(bool visible) override;
    void setWorkingPanelsEnabled(bool enabled) override;
    void setMainViewEnabled(bool enabled) override;
    void setCaption(const std::string& caption) override;

    FormContext context_;
    seams::ScreenModel screen_;
    std::unique_ptr<run::Program> program_;
    // The link's reports shown as boxes.
    std::unique_ptr<run::LinkWarnings> linkWarnings_;

    QWidget* lcrPanel_ = nullptr;
    QTabWidget* pages_ = nullptr;
    FrontPanel* frontPanel_ = nullptr;
    SweepGraphTab* sweepGraphTab_ = nullptr;
    std::array<QWidget*, 4> workingPanels_{};  // Main View, List Meas, List Setup, Sweep Graph
    ConsolePanel* consolePanel_ = nullptr;
    ComPortPanel* comPortPanel_ = nullptr;
    std::unique_ptr<ScreenRenderer> renderer_;
    seams::Subscription workStatusChanged_;
    seams::Subscription showingMainView_;
    seams::Subscription resultsNotice_;
    HistoryWindow* history_ = nullptr;
};

}  // namespace kvx::app
