/*
 * Draws a one-page graph report and sends it to the screen, a printer, a PDF file or a print
 * preview. The report has a title, a right-aligned print date band and the sweep chart below them.
 * paintReport is the single drawing routine. The on-screen QuickReportView calls it with its own
 * rectangle and the clock's current time, and printReport calls it with the printer's paint area.
 * The print chart sits in a scene the tab owns, and it is resized and rendered again at the target
 * size on every call. showPreview sets up the printer before the dialog's paintRequested reaches
 * printReport.
 */
#include "app/GraphReportTab.h"

#include <QChart>
#include <QGraphicsScene>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QVBoxLayout>

namespace kvx::app {

namespace {

// Converts points to device pixels (72 points per inch). For example, 10 pt at 96 dpi gives 10 *
// 96 / 72 = 13.33, which is truncated to 13 pixels.
QFont PointFont(double size, const QPaintDevice& device) {
    QFont font;
    // Point sizes relative to the device, so the text has its size on paper.
    font.setPixelSize(static_cast<int>(size * device.logicalDpiY() / 72.0));
    return font;
}

// The report page as the tab shows it.
class QuickReportView final : public QWidget {
  public:
    QuickReportView(GraphReportTab& report, QWidget* parent) : QWidget(parent), report_(report) {
        setObjectName(QStringLiteral("GraphQuickRep"));
    }

  protected:
    // Each repaint stamps the report with the clock's time at that moment and keeps an 8-pixel
    // white border around the page.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        report_.paintReport(painter, QRectF(rect()).adjusted(8, 8, -8, -8),
                            report_.clock().wallTime());
    }

  private:
    GraphReportTab& report_;
};

}  // namespace

GraphReportTab::GraphReportTab(sweep::SweepGraph& graph, seams::Dialogs& dialogs,
                               const seams::Clock& clock, QWidget* parent)
    : QWidget(parent),
      dialogs_(dialogs),
      clock_(clock),
      scene_(std::make_unique<QGraphicsScene>()) {
    setObjectName(QStringLiteral("GraphReportPan"));
    printChart_ = new QChart;
    printChart_->setObjectName(QStringLiteral("QRSweepGraphChart"));
    // The scene takes ownership of the chart item, so printChart_ is only a pointer into scene_.
    scene_->addItem(printChart_);
    new SweepChart(graph, *printChart_);
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QuickReportView(*this, this));
}

GraphReportTab::~GraphReportTab() = default;

void GraphReportTab::paintReport(QPainter& painter, const QRectF& page,
                                 const seams::WallTime& printed) {
    const QPaintDevice& device = *painter.device();
    // At 96 dpi this is 1.333, so the 4, 6 and 8 point gaps below become about 5, 8 and 11 pixels.
    const double unit = device.logicalDpiY() / 72.0;  // device pixels per point
    painter.save();
    painter.setPen(Qt::black);
    painter.setFont(PointFont(14, device));
    const QFontMetricsF title(painter.font());
    painter.drawText(QPointF(page.left(), page.top() + title.ascent()),
                     QStringLiteral("Graph Report"));
    // The date band starts one full title line plus 4 points below the top of the page.
    const double bandLine = page.top() + title.height() + 4 * unit;
    painter.setFont(PointFont(10, device));
    const QFontMetricsF small(painter.font());
    const QString date =
        QString::asprintf("%02d/%02d/%04d %02d:%02d:%02d", printed.month, printed.day, printed.year,
                          printed.hour, printed.minute, printed.second);
    // The date is right-aligned to the page edge, and "Print Date :" ends 6 points to the left of
    // it.
    const double dateLeft = page.right() - small.horizontalAdvance(date);
    const QString caption = QStringLiteral("Print Date :");
    painter.drawText(
        QPointF(dateLeft - small.horizontalAdvance(caption) - 6 * unit, bandLine + small.ascent()),
        caption);
    painter.drawText(QPointF(dateLeft, bandLine + small.ascent()), date);
    // The chart takes everything from 8 points under the date line to the bottom of the page.
    const double chartTop = bandLine + small.height() + 8 * unit;
    const QRectF target(page.left(), chartTop, page.width(), page.bottom() - chartTop);

    // The chart is laid out in points and scaled onto the target.
    const QSizeF logical(target.width() / unit, target.height() / unit);
    printChart_->resize(logical);
    scene_->setSceneRect(QRectF(QPointF(0, 0), logical));
    scene_->render(&painter, target, scene_->sceneRect(), Qt::IgnoreAspectRatio);
    // Undoes the pen and font changes, so the caller's painter comes back as it was passed in.
    painter.restore();
}

void SetUpReportPrinter(QPrinter& printer) {
    // PDF output is chosen only when the system lists no printers.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
    }
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter));
    printer.setFullPage(false);
}

bool GraphReportTab::printReport(QPrinter& printer, const seams::WallTime& printed) {
    QPainter painter;
    // On failure, the warning names the output file if one is set, and otherwise the printer.
    if (!painter.begin(&printer)) {
        const QString target = printer.outputFileName().isEmpty()
                                   ? QStringLiteral("printer ") + printer.printerName()
                                   : printer.outputFileName();
        dialogs_.warning("The report could not be printed: " + target.toStdString() +
                         " cannot be written.");
        return false;
    }
    // The page is the area inside the 5 mm margins at the printer's resolution, and the report is
    // drawn from (0,0) over that size.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    paintReport(painter, QRectF(QPointF(0, 0), page.size()), printed);
    return painter.end();
}

void GraphReportTab::showPreview() {
    QPrinter printer(QPrinter::HighResolution);
    SetUpReportPrinter(printer);
    QPrintPreviewDialog preview(&printer, window());
    preview.setObjectName(QStringLiteral("GraphPreviewDialog"));
    // Every repaint of the preview redraws the report with the clock's time at that moment.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { printReport(*target, clock_.wallTime()); });
    preview.exec();
}

}  // namespace kvx::app
