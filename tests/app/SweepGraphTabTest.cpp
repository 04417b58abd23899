/*
 * Tests the sweep graph tab, with its parameter panel, result table, graph and report, on a
 * virtual clock with scripted dialogs. The fixture wires a SweepParameterPanel, a SweepResultTable
 * and a SweepGraph that share one RunState into a SweepGraphTab. Its dialogs double sends a
 * focus-out to the edit being left whenever it warns, as a message box would. Helpers click
 * buttons by name, simulate leaving an edit and fill a ten-point default sweep with computed
 * readings. Tests cover opening and applying the panel, the check made on leaving an edit, saving
 * graph files by type, printing the report to PDF, and screenshots.
 */
#include "app/GraphReportTab.h"
#include "app/SweepGraphTab.h"
#include "seams/ScriptedDialogs.h"
#include "seams/VirtualClock.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

namespace kvx::app {
namespace {

// Like a real message box, the warning takes the focus from the edit it is
// about, which sends that edit another focus-out.
class FocusStealingDialogs final : public seams::Dialogs {
  public:
    seams::ScriptedDialogs script;
    QWidget* focusedEdit = nullptr;

    // Records the warning first and then sends the second focus-out; the test of the leave check
    // expects this to add no second warning.
    void warning(const std::string& text) override {
        script.warning(text);
        if (focusedEdit != nullptr) {
            QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
            QApplication::sendEvent(focusedEdit, &out);
        }
    }
    // Every other dialog is passed straight to the script.
    void message(const std::string& c, const std::string& t) override { script.message(c, t); }
    bool askOkCancel(const std::string& t, const std::string& c) override {
        return script.askOkCancel(t, c);
    }
    bool askYesNo(const std::string& t, const std::string& c) override {
        return script.askYesNo(t, c);
    }
    std::optional<std::filesystem::path> openFile(const std::string& c, const std::string& f,
                                                  const std::string& fl) override {
        return script.openFile(c, f, fl);
    }
    std::optional<std::filesystem::path> saveFile(const std::string& c, const std::string& f,
                                                  const std::string& fl, const std::string& n,
                                                  const std::string& s) override {
        return script.saveFile(c, f, fl, n, s);
    }
    std::optional<std::string> inputText(const std::string& c, const std::string& p,
                                         const std::string& i) override {
        return script.inputText(c, p, i);
    }
    std::optional<std::uint32_t> chooseColour(std::uint32_t initial) override {
        return script.chooseColour(initial);
    }
};

class SweepGraphTabTest : public testing::Test {
  protected:
    // The panel's lambda returns a fixed model string; tab is declared last, so every member its
    // context refers to is already built.
    SweepGraphTabTest()
        : panel(dialogs, run, [] { return std::string("KVX-4200"); }),
          graph(table, run),
          tab(SweepGraphTabContext{panel,
                                   table,
                                   graph,
                                   run,
                                   dialogs,
                                   {clock, programFile},
                                   folder.path().toStdString()}) {
        tab.resize(1096, 508);
    }

    template <typename T>
    T* child(const char* name) {
        // EXPECT rather than ASSERT: a missing widget fails the test but returns null to the
        // caller.
        T* widget = tab.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void click(const char* name) { child<QPushButton>(name)->click(); }
    void leave(QLineEdit* edit) {
        // The edit is recorded first, so a warning raised by this focus-out steals focus from the
        // right edit.
        dialogs.focusedEdit = edit;
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
    }
    // Applies the defaults and fills the readings of a Cs-Rs run.
    void measureDefaults() {
        click("SweepParaBtn");
        click("SweepGraphOkBtn");
        for (int point = 1; point <= 10; ++point) {
            const double x = std::stod(table.cell(point - 1, sweep::kFrequencyColumn));
            table.setReading(
                point, 1, sweep::kPrimaryColumn,
                " " + std::to_string(100.0 + 40.0 / (1.0 + x / 50.0)).substr(0, 7) + " nF");
            table.setReading(point, 1, sweep::kSecondColumn,
                             " " + std::to_string(2.0 + x / 40.0).substr(0, 7) + " ohm");
            graph.PlotPoint(point);
        }
    }

    // The tab refers to all the members above it, so this declaration order must stay.
    QTemporaryDir folder;
    seams::VirtualClock clock;
    seams::FixedProgramFile programFile{std::nullopt};
    FocusStealingDialogs dialogs;
    session::RunState run;
    sweep::SweepParameterPanel panel;
    sweep::SweepResultTable table;
    sweep::SweepGraph graph;
    SweepGraphTab tab;
};

TEST_F(SweepGraphTabTest, PanelOpensOverTheTabAndOkAppliesTheSchedule) {
    auto* paraPanel = child<QWidget>("SweepGraphParaPanel");
    EXPECT_TRUE(paraPanel->isHidden());
    click("GraphParaBtn");
    EXPECT_FALSE(paraPanel->isHidden());
    EXPECT_EQ(panel.page(), sweep::PanelPage::GraphParameter);
    auto* pages = child<QTabWidget>("SweepGraphParaPage");
    // On the graph parameter page the first tab is hidden.
    EXPECT_FALSE(pages->isTabVisible(0));
    click("SweepGraphCancelBtn");

    click("SweepParaBtn");
    EXPECT_TRUE(panel.isOpen());
    // While the panel is open, the tab's own buttons and its result page are disabled.
    for (const char* name : {"SweepGraphMeasDispBtn", "SweepParaBtn", "SweepGraphStartBtn",
                             "SweepGraphSaveBtn", "SweepGraphRemoveBtn"}) {
        EXPECT_FALSE(child<QPushButton>(name)->isEnabled()) << name;
    }
    EXPECT_FALSE(child<QWidget>("SweepGraphResultPage")->isEnabled());
    EXPECT_TRUE(child<QLineEdit>("SweepGraphFreqEdit")->isHidden() ||
                !child<QLineEdit>("SweepGraphFreqEdit")->isEnabled());
    click("SweepGraphOkBtn");
    EXPECT_TRUE(paraPanel->isHidden());
    EXPECT_FALSE(panel.isOpen());
    EXPECT_TRUE(child<QPushButton>("SweepGraphTerminateBtn")->isEnabled());
    EXPECT_EQ(table.dataRows(), 10);
    // The defaults give ten points, and row 5 falls at 111.6.
    EXPECT_EQ(table.cell(5, sweep::kFrequencyColumn), "111.6");
    // The lists open wide enough for every name ("Z_theta_d", "Theta_r") to read whole.
    for (const char* name : {"SweepGraphFunBox", "SweepGraphMon1Box", "SweepGraphMon2Box"}) {
        // Each popup list must be wider than its widest item text.
        auto* box = child<QComboBox>(name);
        int widest = 0;
        for (int i = 0; i < box->count(); ++i) {
            widest = std::max(widest, box->fontMetrics().horizontalAdvance(box->itemText(i)));
        }
        EXPECT_GT(box->view()->minimumWidth(), widest) << name;
    }
}

TEST_F(SweepGraphTabTest, AFailedLeaveCheckWarnsOnceAndBlocksOk) {
    click("SweepParaBtn");
    auto* start = child<QLineEdit>("SweepGraphStartEdit");
    start->setText("500");
    // setText does not emit textEdited, so it is emitted by hand to mark the edit as typed in.
    emit start->textEdited("500");
    leave(start);
    // Exactly one warning, although the warning itself sends the edit a second focus-out.
    EXPECT_EQ(dialogs.script.warnings(),
              std::vector<std::string>{" '' Start '' over  range! Start <= End !"});
    EXPECT_TRUE(run.entryErrorPending);
    // While the entry error is pending, OK neither warns again nor closes the panel.
    click("SweepGraphOkBtn");
    EXPECT_EQ(dialogs.script.warnings().size(), 1u);
    EXPECT_FALSE(child<QWidget>("SweepGraphParaPanel")->isHidden());

    // Enter checks without touching the pending error; the nominal is rewritten.
    start->setText("5");
    emit start->textEdited("5");
    // Enter checks the text but leaves the pending error set; only leaving the edit clears it.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(start, &enter);
    EXPECT_TRUE(run.entryErrorPending);
    leave(start);
    EXPECT_FALSE(run.entryErrorPending);

    auto* mon1 = child<QComboBox>("SweepGraphMon1Box");
    // setCurrentIndex does not emit activated, so the signal is sent by hand; choosing ABS shows
    // the nominal edit.
    mon1->setCurrentIndex(measure::kMonitorAbs);
    emit mon1->activated(measure::kMonitorAbs);
    auto* nominal = child<QLineEdit>("SweepGraphNomEdit");
    EXPECT_FALSE(nominal->isHidden());
    nominal->setText("12.5");
    emit nominal->textEdited("12.5");
    leave(nominal);
    // Leaving the edit rewrites the nominal with four decimals: "12.5" becomes "12.5000".
    EXPECT_EQ(nominal->text(), "12.5000");
    click("SweepGraphOkBtn");
    EXPECT_EQ(table.header(sweep::kMonitor1Column), "Monitor(1)_ABS");
}

TEST_F(SweepGraphTabTest, OkTakesTextsSetWithoutKeys) {
    click("SweepParaBtn");
    // An accessibility client sets the texts; no key reaches the edits.
    child<QLineEdit>("SweepGraphPointEdit")->setText(QStringLiteral("3"));
    child<QLineEdit>("SweepGraphEndEdit")->setText(QStringLiteral("100"));
    click("SweepGraphOkBtn");
    EXPECT_TRUE(dialogs.script.warnings().empty());
    ASSERT_EQ(table.dataRows(), 3);
    // Three points ending at 100 place 100.0 in row 2.
    EXPECT_EQ(table.cell(2, sweep::kFrequencyColumn), "100.0");
}

TEST_F(SweepGraphTabTest, SaveGraphWritesBitmapPngAndSvg) {
    measureDefaults();
    // The expected prefixes are the standard file signatures of BMP, PNG and SVG (XML).
    const struct {
        const char* typed;
        const char* file;
        QByteArray magic;
    } cases[] = {
        {"graph", "graph.bmp", "BM"},
        {"graph.png", "graph.png", "\x89PNG"},
        {"graph.svg", "graph.svg", "<?xml"},
    };
    for (const auto& c : cases) {
        // A name typed without an extension is saved as a bitmap, the type the dialog caption
        // names.
        dialogs.script.fileAnswers = {QDir(folder.path()).filePath(c.typed).toStdString()};
        click("SweepGraphSaveGraphBtn");
        QFile file(QDir(folder.path()).filePath(c.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.file;
        EXPECT_TRUE(file.readAll().startsWith(c.magic)) << c.file;
    }
    EXPECT_EQ(dialogs.script.shown.front().caption, "Save Sweep Graph *.bmp");
    EXPECT_TRUE(dialogs.script.warnings().empty());
}

TEST_F(SweepGraphTabTest, SaveGraphWritesTheChosenTypeUnlessTheNameSaysAnother) {
    measureDefaults();
    const struct {
        QString typed;
        const char* picked;
        QString file;
        QByteArray magic;
    } cases[] = {
        {"kurve", "PNG (*.png)", "kurve.png", "\x89PNG"},
        {"kurve", "SVG (*.svg)", "kurve.svg", "<?xml"},
        {"typed.bmp", "PNG (*.png)", "typed.bmp", "BM"},
        {"typed.svg", "Bitmap (*.bmp)", "typed.svg", "<?xml"},
        {QStringLiteral("Pr\u00fcfung \u00b5"), "PNG (*.png)",
         QStringLiteral("Pr\u00fcfung \u00b5.png"), "\x89PNG"},
    };
    for (const auto& c : cases) {
        // The chosen filter sets the type only when the typed name has no extension; the non-ASCII
        // name checks that a UTF-16 path reaches the file unchanged.
        dialogs.script.filterAnswers = {c.picked};
        dialogs.script.fileAnswers = {
            std::filesystem::path(QDir(folder.path()).filePath(c.typed).toStdU16String())};
        click("SweepGraphSaveGraphBtn");
        QFile file(QDir(folder.path()).filePath(c.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.file.toStdString();
        EXPECT_TRUE(file.readAll().startsWith(c.magic)) << c.file.toStdString();
    }
    EXPECT_TRUE(dialogs.script.warnings().empty());
}

TEST_F(SweepGraphTabTest, TheReportPrintsOneLandscapePageAlsoWhenEmpty) {
    GraphReportTab report(graph, dialogs, clock);
    // An empty graph is printed first, then a measured one; each must produce exactly one
    // landscape page.
    for (bool measured : {false, true}) {
        if (measured) measureDefaults();
        const QString path = QDir(folder.path()).filePath(measured ? "full.pdf" : "empty.pdf");
        QPrinter printer(QPrinter::HighResolution);
        SetUpReportPrinter(printer);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
        report.printReport(printer, seams::WallTime{2024, 3, 1, 14, 5, 9});
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        // "/Type /Page" is counted only when followed by a delimiter, so "/Type /Pages" entries
        // are not counted.
        EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") +
                      pdf.count("/Type /Page>") + pdf.count("/Type /Page "),
                  1)
            << path.toStdString();
    }
}

TEST_F(SweepGraphTabTest, AReportThatCannotBeWrittenIsSaid) {
    GraphReportTab report(graph, dialogs, clock);
    QPrinter printer(QPrinter::HighResolution);
    SetUpReportPrinter(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // A path through a file: no user, root included, can write there.
    const QString blocker = QDir(folder.path()).filePath("blocker");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The output path runs through a regular file, so the PDF cannot be created.
    printer.setOutputFileName(blocker + "/report.pdf");
    // printReport returns false and warns with the full path it could not write.
    EXPECT_FALSE(report.printReport(printer, seams::WallTime{2024, 3, 1, 14, 5, 9}));
    EXPECT_EQ(
        dialogs.script.warnings(),
        std::vector<std::string>{"The report could not be printed: " +
                                 (blocker + "/report.pdf").toStdString() + " cannot be written."});
}

TEST_F(SweepGraphTabTest, ScreenshotOfTheMeasuredTab) {
    measureDefaults();
    // The graph is redrawn before the tab is shown, so the screenshot includes the plotted points.
    graph.RedrawGraph();
    tab.show();
    const QImage shot = tab.grab().toImage();
    EXPECT_EQ(shot.size(), QSize(1096, 508));
    QDir().mkpath(QStringLiteral(KVX_SCREENSHOT_DIR));
    EXPECT_TRUE(shot.save(QStringLiteral(KVX_SCREENSHOT_DIR "/sweep-graph-tab.png")));
    // Each panel page is opened, captured and cancelled in turn, so the next capture starts from
    // the plain tab.
    click("SweepParaBtn");
    EXPECT_TRUE(
        tab.grab().toImage().save(QStringLiteral(KVX_SCREENSHOT_DIR "/sweep-parameter.png")));
    click("SweepGraphCancelBtn");
    click("GraphParaBtn");
    EXPECT_TRUE(
        tab.grab().toImage().save(QStringLiteral(KVX_SCREENSHOT_DIR "/graph-parameter.png")));
    click("SweepGraphCancelBtn");
    GraphReportTab report(graph, dialogs, clock);
    report.resize(1096, 508);
    report.show();
    EXPECT_TRUE(
        report.grab().toImage().save(QStringLiteral(KVX_SCREENSHOT_DIR "/graph-report.png")));
}

}  // namespace
}  // namespace kvx::app
