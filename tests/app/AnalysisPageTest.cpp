// The sweep tab's Analysis page driven as a user drives it, offscreen.
#include "app/AnalysisChart.h"
#include "app/AnalysisPage.h"
#include "seams/ScriptedDialogs.h"
#include "tests/analysis/WrittenSweepFile.h"

#include <gmock/gmock.h>

#include <QChart>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>

namespace kvx::app {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// An Analysis page over an empty result table, its graph and run state, scripted dialogs and a
// temporary folder. It is shown at a fixed size so the chart has a plot area to click and drag in.
class AnalysisPageTest : public testing::Test {
  protected:
    AnalysisPageTest() {
        page.resize(1080, 440);
        page.show();
    }

    // Looks up a named child of the page. A missing one is reported with its name and returned as
    // null.
    template <typename T>
    T* child(const char* name) {
        T* widget = page.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // What the event loop does after each click: the chart lays itself out
    // again and lets go of the axes it replaced.
    static void settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    void click(const char* name) {
        QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton);
        settle();
    }
    std::string text(const char* label) { return child<QLabel>(label)->text().toStdString(); }
    // setCurrentIndex alone does not emit activated, which Qt emits only for a user's choice.
    // Emitting it here makes the page react as it would to a user.
    void choose(const char* box, const QString& item) {
        auto* combo = child<QComboBox>(box);
        const int index = combo->findText(item);
        // In this void helper a failed assertion returns only from the helper, not from the test.
        ASSERT_GE(index, 0) << item.toStdString();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        settle();
    }
    std::filesystem::path inFolder(const char* name) {
        return seams::PathFromText(folder.filePath(QString::fromLatin1(name)).toStdString());
    }

    // The electrolytic (resonance near 92 kHz) swept as the program saves it.
    std::filesystem::path electrolyticFile() {
        // 400 points from 0.02 to 100 kHz with the default function. The tests below expect that
        // function back as Cs-Rs.
        sweep::SweepSetup setup;
        setup.start = 0.02;
        setup.end = 100.0;
        setup.pointCount = 400;
        sweep::SweepResultTable measured;
        measured.applySchedule(setup);
        test::MeasureRun(measured, sim::DeviceUnderTest::Electrolytic(), 1);
        const std::filesystem::path path = inFolder("part_SweepGraphResult.txt");
        QFile file(QString::fromStdString(seams::PathText(path)));
        // The QFile closes as it goes out of scope, so the bytes are on disk when the returned
        // path is used as a dialog answer.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(test::FileBytes(measured)));
        return path;
    }
    // Returns the first horizontal axis as a value axis. With no axis, or one of another type, it
    // returns null, and span() below then gives 0.
    QValueAxis* bottomAxis() {
        const auto axes = page.chartView().chart()->axes(Qt::Horizontal);
        return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.front());
    }
    QTableWidget* readout() { return child<QTableWidget>("AnalysisReadoutTable"); }

    QTemporaryDir folder;
    seams::ScriptedDialogs dialogs;
    session::RunState run;
    sweep::SweepResultTable table;
    sweep::SweepGraph graph{table, run};
    AnalysisPage page{{table, graph, run, dialogs, folder.path().toStdString()}};
};

TEST_F(AnalysisPageTest, OpensAFileFitsPlacesMarkersZoomsAndSavesCsvAndPictures) {
    EXPECT_EQ(text("AnalysisSourceLab"), "Current run: no sweep set up");
    // The answer is queued before the click, and the Open button's file dialog consumes it.
    dialogs.fileAnswers.push_back(electrolyticFile());
    click("AnalysisOpenFileBtn");
    EXPECT_TRUE(dialogs.warnings().empty());
    EXPECT_EQ(text("AnalysisSourceLab"), "File part_SweepGraphResult.txt, 400 points measured");
    EXPECT_EQ(child<QComboBox>("AnalysisY1Box")->currentText(), "Cs");
    EXPECT_EQ(child<QComboBox>("AnalysisY2Box")->currentText(), "Rs");
    // The part resonates near 92 kHz, so the label's value starts with 9.
    EXPECT_THAT(text("AnalysisResonanceLab"), StartsWith("Series resonance 9"));
    const QChart& chart = *page.chartView().chart();
    QStringList titles;
    for (const QAbstractAxis* axis : chart.axes(Qt::Vertical)) titles << axis->titleText();
    EXPECT_THAT(titles, ::testing::UnorderedElementsAre(QStringLiteral("Cs (µF)"),
                                                        QStringLiteral("Rs (mΩ)")));
    // The resonance is drawn where it was interpolated, between measured points.
    QList<const QLineSeries*> resonanceLines;
    for (const QAbstractSeries* series : chart.series()) {
        if (series->name() == QStringLiteral("Resonance"))
            resonanceLines << qobject_cast<const QLineSeries*>(series);
    }
    ASSERT_EQ(resonanceLines.size(), 1);
    ASSERT_EQ(page.model().resonances().size(), 1u);
    // The resonance is a two-point vertical line at the model's interpolated frequency, divided by
    // 1e3 because the x axis is in kHz.
    EXPECT_DOUBLE_EQ(resonanceLines[0]->at(0).x(), page.model().resonances()[0].frequencyHz / 1e3);
    EXPECT_DOUBLE_EQ(resonanceLines[0]->at(1).x(), resonanceLines[0]->at(0).x());

    choose("AnalysisFitModelBox", QStringLiteral("D  capacitor"));
    click("AnalysisFitBtn");
    EXPECT_THAT(text("AnalysisFitLab"), StartsWith("Model D: Rs, Ls and C in series\nRs = "));
    EXPECT_THAT(text("AnalysisFitLab"), HasSubstr("\nC = "));

    // A click on the chart places marker 1 on the nearest point; a search places marker 2.
    EXPECT_EQ(readout()->columnCount(), 0);
    const QRectF plot = chart.plotArea();
    QTest::mouseClick(page.chartView().viewport(), Qt::LeftButton, {}, plot.center().toPoint());
    ASSERT_TRUE(page.model().markerPoint(0));
    choose("AnalysisMarkerBox", QStringLiteral("Marker 2"));
    choose("AnalysisSearchBox", QStringLiteral("Resonance"));
    click("AnalysisSearchBtn");
    // Three columns: marker 1, marker 2 and their difference.
    ASSERT_EQ(readout()->columnCount(), 3);
    EXPECT_EQ(readout()->horizontalHeaderItem(2)->text(), QStringLiteral("M1 − M2"));
    // Marker 2's column holds the frequency the resonance search found, near 92 kHz.
    EXPECT_THAT(readout()->item(0, 1)->text().toStdString(), StartsWith("9"));
    EXPECT_THAT(readout()->item(0, 1)->text().toStdString(), HasSubstr(" kHz"));

    // A drag over the first half of the plot (below the resonance) zooms into
    // those frequencies, Cs fitted to them; "Reset Zoom" shows every point again.
    choose("AnalysisXScaleBox", QStringLiteral("Linear"));
    const auto span = [](const QAbstractAxis* axis) {
        const auto* value = qobject_cast<const QValueAxis*>(axis);
        return value ? value->max() - value->min() : 0.0;
    };
    const auto csAxis = [&chart] {
        for (const QAbstractAxis* axis : chart.axes(Qt::Vertical))
            if (axis->titleText().startsWith(QStringLiteral("Cs"))) return axis;
        return static_cast<const QAbstractAxis*>(nullptr);
    };
    const double fullX = span(bottomAxis());
    const double fullCs = span(csAxis());
    QWidget* viewport = page.chartView().viewport();
    // The drag runs from 20 px inside the plot's top-left corner to its centre. It covers under
    // half of the linear frequency range, so the zoomed span must drop below 60% of the full one.
    QTest::mousePress(viewport, Qt::LeftButton, {}, plot.topLeft().toPoint() + QPoint(20, 20));
    QTest::mouseMove(viewport, plot.center().toPoint());
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, plot.center().toPoint());
    settle();
    EXPECT_LT(span(bottomAxis()), fullX * 0.6);
    // After zooming, the Cs axis spans under 1000, while the full view spans at least 1e5.
    EXPECT_LT(span(csAxis()), 1000.0);
    EXPECT_GE(fullCs, 1e5);
    click("AnalysisResetZoomBtn");
    EXPECT_DOUBLE_EQ(span(bottomAxis()), fullX);
    // Reset Zoom must bring back exactly the spans measured before the drag.
    EXPECT_DOUBLE_EQ(span(csAxis()), fullCs);

    dialogs.fileAnswers.push_back(inFolder("part.csv"));
    click("AnalysisSaveCsvBtn");
    QFile csv(folder.filePath(QStringLiteral("part.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    // Splitting on newlines leaves one empty element after the final newline: 1 heading + 400
    // points + 1 = 402.
    EXPECT_EQ(lines.size(), 402);  // heading, 400 points, the end of the last line
    EXPECT_TRUE(lines[0].startsWith("frequency_Hz,function,primary,secondary,Z_ohm"));
    // The first point, 0.02 kHz, is written as 20 Hz.
    EXPECT_TRUE(lines[1].startsWith("20,Cs-Rs,")) << lines[1].toStdString();

    dialogs.fileAnswers.push_back(inFolder("part.png"));
    click("AnalysisSavePictureBtn");
    const QImage png(folder.filePath(QStringLiteral("part.png")));
    EXPECT_EQ(png.size(), page.chartView().size());
    // The same button, given an .svg name, writes a text drawing that is searched below.
    dialogs.fileAnswers.push_back(inFolder("part.svg"));
    click("AnalysisSavePictureBtn");
    QFile svg(folder.filePath(QStringLiteral("part.svg")));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QString drawing = QString::fromUtf8(svg.readAll());
    // The legend and the axis titles are in the picture (a title's Ω comes
    // from another font, in a text of its own).
    for (const QString& shown :
         {QStringLiteral("Cs fit D"), QStringLiteral("Rs (m"), QStringLiteral("Frequency (kHz)")})
        EXPECT_TRUE(drawing.contains(shown)) << shown.toStdString();
    // No step of the whole session may have raised a warning box.
    EXPECT_TRUE(dialogs.warnings().empty());
}

// The page follows the live run until a file is opened, and returns to it on Follow Run. A file it
// can't read gives one warning and leaves the shown source unchanged.
TEST_F(AnalysisPageTest, FollowsTheRunUnlessAFileIsShownAndAnUnreadableFileChangesNothing) {
    sweep::SweepSetup setup;
    setup.function = measure::FunctionNamed("Ls-Rs");
    setup.pointCount = 5;
    table.applySchedule(setup);
    EXPECT_EQ(text("AnalysisSourceLab"), "Current run: 0 of 5 points measured");
    // Storing the pair alone is not enough here; the label's count changes after the graph plots
    // the point.
    table.setMeasuredPair(1, 1, {1e-3, 2.0});
    graph.PlotPoint(1);
    EXPECT_EQ(text("AnalysisSourceLab"), "Current run: 1 of 5 points measured");
    EXPECT_EQ(child<QComboBox>("AnalysisY1Box")->currentText(), "Ls");

    dialogs.fileAnswers.push_back(electrolyticFile());
    click("AnalysisOpenFileBtn");
    // Follow Run is enabled while a file is shown and disabled again once the page follows the
    // run.
    EXPECT_TRUE(child<QPushButton>("AnalysisFollowRunBtn")->isEnabled());
    // The run measures on, but the page keeps showing the file.
    table.setMeasuredPair(2, 1, {1e-3, 2.0});
    graph.PlotPoint(2);
    EXPECT_THAT(text("AnalysisSourceLab"), StartsWith("File part_SweepGraphResult.txt"));
    click("AnalysisFollowRunBtn");
    EXPECT_EQ(text("AnalysisSourceLab"), "Current run: 2 of 5 points measured");
    EXPECT_FALSE(child<QPushButton>("AnalysisFollowRunBtn")->isEnabled());

    const std::filesystem::path bad = inFolder("bad_SweepGraphResult.txt");
    QFile file(QString::fromStdString(seams::PathText(bad)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Date:2024/03/01\r\n");
    file.close();
    dialogs.fileAnswers.push_back(bad);
    click("AnalysisOpenFileBtn");
    ASSERT_EQ(dialogs.warnings().size(), 1u);
    EXPECT_THAT(dialogs.warnings()[0], HasSubstr("bad_SweepGraphResult.txt, line 2"));
    EXPECT_EQ(text("AnalysisSourceLab"), "Current run: 2 of 5 points measured");
}

TEST_F(AnalysisPageTest, TheReactanceChoiceShowsOnlyWhereTheFunctionLeavesItOpen) {
    sweep::SweepSetup setup;
    setup.function = measure::FunctionNamed("Z-D");
    setup.pointCount = 3;
    table.applySchedule(setup);
    // Z-D readings of 100, 200 and 300 with D 0.01 carry no sign for the reactance, so the page
    // asks for it.
    for (int p = 1; p <= 3; ++p) table.setMeasuredPair(p, 1, {100.0 * p, 0.01});
    graph.PlotPoint(3);
    EXPECT_TRUE(child<QComboBox>("AnalysisReactanceBox")->isVisible());
    EXPECT_THAT(text("AnalysisReactanceNoteLab"), HasSubstr("choose capacitive or inductive"));
    // θ is not offered as a y quantity until a reactance is chosen.
    EXPECT_EQ(child<QComboBox>("AnalysisY1Box")->findText(QStringLiteral("θ")), -1);
    choose("AnalysisReactanceBox", QStringLiteral("inductive"));
    EXPECT_EQ(text("AnalysisReactanceNoteLab"), "Reactance chosen by hand: inductive");
    EXPECT_EQ(child<QComboBox>("AnalysisY1Box")->currentText(), "|Z|");
    EXPECT_GE(child<QComboBox>("AnalysisY2Box")->findText(QStringLiteral("θ")), 0);

    // θ of a capacitive part is negative: a logarithmic axis is refused with a box.
    choose("AnalysisReactanceBox", QStringLiteral("capacitive"));
    choose("AnalysisY2Box", QStringLiteral("θ"));
    choose("AnalysisY2ScaleBox", QStringLiteral("Logarithmic"));
    EXPECT_THAT(dialogs.warnings(), ::testing::ElementsAre(HasSubstr("cannot show θ")));
    EXPECT_EQ(child<QComboBox>("AnalysisY2ScaleBox")->currentText(), "Linear");

    // Cs-Rs fixes the reactance itself, so the choice and its note are hidden.
    setup.function = measure::FunctionNamed("Cs-Rs");
    table.applySchedule(setup);
    EXPECT_FALSE(child<QComboBox>("AnalysisReactanceBox")->isVisible());
    EXPECT_FALSE(child<QLabel>("AnalysisReactanceNoteLab")->isVisible());
}

}  // namespace
}  // namespace kvx::app
