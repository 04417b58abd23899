#pragma once

#include "app/PictureSource.h"
#include "link/Connection.h"
#include "list/ListTable.h"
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

namespace kvx {

class ComPortPanel;
class Console;
class FrontPanel;
class Link;
class ProgramBridge;
class Reception;
class ScreenRenderer;

// What the main window is built from: injected so tests can run it in
// virtual time against scripted dialogs.
struct FormContext {
    Clock& clock;
    Port& port;
    Dialogs& dialogs;
    FixedFolders folders;
    PictureSource pictures;
};

// The one main window. It owns every piece of program state and wires the
// parts together; the logic itself lives in the libraries.
class TLCRForm final : public QMainWindow, private ConnectionView {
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
    Link& link() { return *link_; }
    Instrument& instrument() { return *instrument_; }
    Connection& connection() { return *connection_; }
    ProgramBridge& bridge() { return *bridge_; }
    const list::ListTable& listTable() const { return list_; }
    const SweepPanelSetup& sweepGraphSetup() const { return sweepGraph_; }
    const ListSweepSetup& listSweepSetup() const { return listSweep_; }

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
    PanelState panel_;
    RunState run_;
    LastReading lastReading_;
    ScreenModel screen_;
    list::ListTable list_;
    SweepPanelSetup sweepGraph_;
    ListSweepSetup listSweep_;
    OpenPanels openPanels_;
    std::unique_ptr<Timer> lcrTimer_;
    std::unique_ptr<Timer> stepTimer_;
    std::unique_ptr<ProgramBridge> bridge_;
    std::unique_ptr<Link> link_;
    std::unique_ptr<Reception> reception_;
    std::unique_ptr<Instrument> instrument_;
    std::unique_ptr<Connection> connection_;
    std::unique_ptr<Console> console_;

    QWidget* lcrPanel_ = nullptr;
    QTabWidget* pages_ = nullptr;
    FrontPanel* frontPanel_ = nullptr;
    QWidget* consolePanel_ = nullptr;
    ComPortPanel* comPortPanel_ = nullptr;
    std::unique_ptr<ScreenRenderer> renderer_;
    int lastTab_ = kTabMainView;
};

}  // namespace kvx
