#pragma once

#include "app/PictureSource.h"
#include "link/Connection.h"
#include "list/ListStep.h"
#include "measure/LastReading.h"
#include "panel/PanelState.h"
#include "panel/RunState.h"
#include "seams/Clock.h"
#include "seams/Dialogs.h"
#include "seams/Port.h"
#include "seams/ScreenModel.h"
#include "shell/Folders.h"
#include "shell/Guards.h"
#include "sweep/SweepSetup.h"

#include <QMainWindow>
#include <memory>

class QTabWidget;
class QWidget;
class QLineEdit;
class QComboBox;
class QPlainTextEdit;

namespace kvx::link {
class Console;
class Link;
class Reception;
}  // namespace kvx::link

namespace kvx::app {

class ComPortPanel;
class FrontPanel;
class ProgramBridge;
class ScreenRenderer;

// What the main window is built from: injected so tests can run it in
// virtual time against scripted dialogs.
struct FormContext {
    seams::Clock& clock;
    seams::Port& port;
    seams::Dialogs& dialogs;
    shell::FixedFolders folders;
    PictureSource pictures;
};

// The one main window. It owns every piece of program state and wires the
// parts together; the logic itself lives in the libraries.
class TLCRForm final : public QMainWindow, private link::ConnectionView {
    Q_OBJECT
  public:
    explicit TLCRForm(FormContext context);
    ~TLCRForm() override;

    static constexpr const char* kCaption = "KVX-4000 Series";

    panel::PanelState& panelState() { return panel_; }
    panel::RunState& runState() { return run_; }
    seams::ScreenModel& screen() { return screen_; }
    const measure::LastReading& lastReading() const { return lastReading_; }
    seams::Timer& lcrTimer() { return *lcrTimer_; }
    seams::Timer& stepTimer() { return *stepTimer_; }
    link::Link& link() { return *link_; }
    link::Instrument& instrument() { return *instrument_; }
    link::Connection& connection() { return *connection_; }
    ProgramBridge& bridge() { return *bridge_; }
    const list::ListTable& listTable() const { return list_; }
    const sweep::SweepPanelSetup& sweepGraphSetup() const { return sweepGraph_; }
    const sweep::ListSweepSetup& listSweepSetup() const { return listSweep_; }

    // The "Main View" button of the List Meas, List Setup and Sweep Graph tabs.
    void returnToMainView();
    void showAbout();
    // Menu item "Setting".
    void openSettings();
    void toggleConsole();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildMenu();
    void buildPages();
    QWidget* buildWorkTab(const char* panelName, const char* mainViewButton);
    void buildConsole();
    void onTabChanged(int index);
    void setWorkTabsVisible(bool visible);
    void wireLink();
    void wireConsole();
    void onKey(const QString& name);

    // ConnectionView
    void setSettingsPanelVisible(bool visible) override;
    void setWorkingPanelsEnabled(bool enabled) override;
    void setMainViewEnabled(bool enabled) override;
    void setCaption(const std::string& caption) override;

    FormContext context_;
    panel::PanelState panel_;
    panel::RunState run_;
    measure::LastReading lastReading_;
    seams::ScreenModel screen_;
    list::ListTable list_;
    sweep::SweepPanelSetup sweepGraph_;
    sweep::ListSweepSetup listSweep_;
    shell::OpenPanels openPanels_;
    std::unique_ptr<seams::Timer> lcrTimer_;
    std::unique_ptr<seams::Timer> stepTimer_;
    std::unique_ptr<ProgramBridge> bridge_;
    std::unique_ptr<link::Link> link_;
    std::unique_ptr<link::Reception> reception_;
    std::unique_ptr<link::Instrument> instrument_;
    std::unique_ptr<link::Connection> connection_;
    std::unique_ptr<link::Console> console_;

    QWidget* lcrPanel_ = nullptr;
    QTabWidget* pages_ = nullptr;
    FrontPanel* frontPanel_ = nullptr;
    QWidget* consolePanel_ = nullptr;
    ComPortPanel* comPortPanel_ = nullptr;
    std::unique_ptr<ScreenRenderer> renderer_;
    int lastTab_ = shell::kTabMainView;
};

}  // namespace kvx::app
