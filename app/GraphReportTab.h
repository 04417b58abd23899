#pragma once

#include "app/SweepChart.h"
#include "seams/Clock.h"
#include "seams/Dialogs.h"
#include "sweep/SweepGraph.h"

#include <QWidget>
#include <memory>

class QChart;
class QGraphicsScene;
class QPainter;
class QPrinter;

namespace kvx::app {

// The "Graph Report" tab (GraphReportPan, hidden): the report GraphQuickRep
// with its title band and the print chart QRSweepGraphChart, which draws the
// same curves as the screen chart.
class GraphReportTab final : public QWidget {
    Q_OBJECT
  public:
    // The print date is the clock's date and time when the report is drawn.
    GraphReportTab(sweep::SweepGraph& graph, seams::Dialogs& dialogs, const seams::Clock& clock,
                   QWidget* parent = nullptr);
    ~GraphReportTab() override;

    // One report page into `page` (device coordinates of `painter`).
    void paintReport(QPainter& painter, const QRectF& page, const seams::WallTime& printed);
    // Prints on A4 landscape with 5 mm margins: always exactly one page. A
    // printer or PDF file that cannot be started is said in a warning;
    // false then.
    bool printReport(QPrinter& printer, const seams::WallTime& printed);
    // "Graph Preview ": the print preview; without a printer it prints to PDF.
    void showPreview();

    QChart& printChart() { return *printChart_; }
    const seams::Clock& clock() const { return clock_; }

  private:
    seams::Dialogs& dialogs_;
    const seams::Clock& clock_;
    // Owns the print chart: a chart never shown prints wrongly unless its
    // scene is drawn at the target size.
    std::unique_ptr<QGraphicsScene> scene_;
    QChart* printChart_ = nullptr;
};

// The printer set up for the report: A4 landscape, 5 mm margins, PDF when
// the system has no printer.
void SetUpReportPrinter(QPrinter& printer);

}  // namespace kvx::app
