/*
 * Builds the sweep analysis page: a source row, an axis row, the chart and a fixed-width side
 * panel, all driven by one AnalysisPageModel. Each control's handler changes the model and then
 * calls render. render rewrites the controls, the readout table and the chart from the model, so
 * the model is the only state the widgets show. Notices from the Graph page and the results table
 * go to runChanged. runChanged reads the current run only while the page is visible and otherwise
 * marks it stale for showEvent. Files, the CSV and pictures go through the context's dialogs, and
 * any message a step returns becomes a warning.
 */
#include "app/AnalysisPage.h"

#include "analysis/AnalysisCsv.h"
#include "app/AnalysisChart.h"
#include "app/ChartPicture.h"
#include "app/NamedWidgets.h"
#include "sweep/MeasuredSweep.h"
#include "sweep/SweepResultFile.h"

#include <QChart>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>
#include <iterator>

namespace kvx::app {

namespace {

using analysis::AxisScale;
using analysis::FitChoice;
using analysis::MarkerSearch;
using analysis::Quantity;

// The side panel keeps this width however the page is resized; the chart takes the rest.
constexpr int kSidePanelWidth = 390;

// The length is passed explicitly, so a string_view needs no terminating null.
QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The page's choices are as wide as their longest item.
QComboBox* ChoiceBox(const char* name, QWidget* parent) {
    QComboBox* box = NamedBox(name, parent);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

// A caption for `buddy`, named after it ("AnalysisY1Box" gives "AnalysisY1Lab").
QLabel* BuddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    QString name = buddy->objectName();
    // The last three characters are dropped whatever they are, so a buddy name should end in
    // "Box".
    name.chop(3);
    label->setObjectName(name + QStringLiteral("Lab"));
    return label;
}

// Puts `items` (text, data) in a box unless it holds them already, and
// selects the item whose data is `selected`.
void Fill(QComboBox* box, const std::vector<std::pair<QString, int>>& items, int selected) {
    // While this blocker lives the box emits no signals, so refilling it or changing its selection
    // from the model triggers no handler.
    const QSignalBlocker quiet(box);
    bool same = box->count() == static_cast<int>(items.size());
    for (int i = 0; same && i < box->count(); ++i) {
        same = box->itemText(i) == items[static_cast<std::size_t>(i)].first &&
               box->itemData(i).toInt() == items[static_cast<std::size_t>(i)].second;
    }
    // The items are rebuilt only when their text or data differ, so an unchanged list is left as
    // it is on every render.
    if (!same) {
        box->clear();
        for (const auto& [text, data] : items) box->addItem(text, data);
    }
    // If no item has the data `selected`, findData gives -1 and the box shows no selection.
    box->setCurrentIndex(box->findData(selected));
}

// Item data is the AxisScale value, which the scale handlers cast back.
const std::vector<std::pair<QString, int>>& ScaleItems() {
    static const std::vector<std::pair<QString, int>> items = {
        {QStringLiteral("Linear"), static_cast<int>(AxisScale::Linear)},
        {QStringLiteral("Logarithmic"), static_cast<int>(AxisScale::Logarithmic)}};
    return items;
}

// The searches of the search box, in its order.
struct Search {
    MarkerSearch search;
    int axis;
};
// A search's index here is its item's data and its position in the search box; the Search button
// handler indexes this array with the box's current index.
constexpr Search kSearches[] = {{MarkerSearch::Maximum, analysis::kLeftAxis},
                                {MarkerSearch::Minimum, analysis::kLeftAxis},
                                {MarkerSearch::Maximum, analysis::kRightAxis},
                                {MarkerSearch::Minimum, analysis::kRightAxis},
                                {MarkerSearch::Resonance, analysis::kLeftAxis}};

}  // namespace

// The source and axis rows go above, and the chart with the side panel share the stretching row
// below. drawer_ is made on chart_ before the view shows it.
AnalysisPage::AnalysisPage(AnalysisPageContext context, QWidget* parent)
    : QWidget(parent), c_(std::move(context)) {
    setObjectName(QStringLiteral("SweepAnalysisSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    column->addWidget(buildSourceRow());
    column->addWidget(buildAxisRow());

    auto* body = new QHBoxLayout;
    chart_ = new QChart;
    drawer_ = std::make_unique<AnalysisChart>(*chart_);
    chartView_ = new AnalysisChartView(chart_, this);
    chartView_->setObjectName(QStringLiteral("AnalysisChart"));
    chartView_->setAccessibleName(QStringLiteral("Analysis chart"));
    chartView_->setRenderHint(QPainter::Antialiasing, true);
    body->addWidget(chartView_, 1);
    body->addWidget(buildSidePanel());
    column->addLayout(body, 1);

    connect(chartView_, &AnalysisChartView::clicked, this, [this](double x) {
        // The click moves the marker chosen in the marker box; marker box indexes are marker
        // numbers from zero.
        model_.placeMarkerNear(markerBox_->currentIndex(), x);
        render();
    });
    connect(chartView_, &AnalysisChartView::zoomRequested, this, [this](double from, double to) {
        model_.zoomTo(from, to);
        render();
    });

    // The Graph page's notifications: a point plotted, the curves emptied
    // or redrawn (a start, a new setup), the table rebuilt.
    connect(&c_.graph, &sweep::SweepGraph::axesChanged, this, &AnalysisPage::runChanged);
    connect(&c_.graph, &sweep::SweepGraph::curvesReset, this, &AnalysisPage::runChanged);
    connect(&c_.table, &QAbstractItemModel::modelReset, this, &AnalysisPage::runChanged);
}

AnalysisPage::~AnalysisPage() = default;

QWidget* AnalysisPage::buildSourceRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* open = NamedButton(QStringLiteral("Open File"), "AnalysisOpenFileBtn", row);
    followRunBtn_ = NamedButton(QStringLiteral("Current Run"), "AnalysisFollowRunBtn", row);
    fileRunBox_ = ChoiceBox("AnalysisFileRunBox", row);
    fileRunBox_->setAccessibleName(QStringLiteral("Run of the file"));
    sourceLab_ = NamedLabel("AnalysisSourceLab", row);
    auto* csv = NamedButton(QStringLiteral("Save CSV"), "AnalysisSaveCsvBtn", row);
    auto* picture = NamedButton(QStringLiteral("Save Picture"), "AnalysisSavePictureBtn", row);
    layout->addWidget(open);
    layout->addWidget(followRunBtn_);
    layout->addWidget(fileRunBox_);
    layout->addWidget(sourceLab_, 1);
    layout->addWidget(csv);
    layout->addWidget(picture);

    connect(open, &QPushButton::clicked, this, &AnalysisPage::openFile);
    // Returning to the run reads the run at once through runChanged rather than only rendering.
    connect(followRunBtn_, &QPushButton::clicked, this, [this] {
        model_.followRun();
        runChanged();
    });
    // activated fires only on a user's choice, never on the programmatic changes made in Fill.
    connect(fileRunBox_, &QComboBox::activated, this, [this](int index) {
        model_.chooseFileRun(index);
        render();
    });
    connect(csv, &QPushButton::clicked, this, &AnalysisPage::saveCsv);
    connect(picture, &QPushButton::clicked, this, &AnalysisPage::askPicture);
    return row;
}

QWidget* AnalysisPage::buildAxisRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const char* const quantityNames[] = {"AnalysisY1Box", "AnalysisY2Box"};
    const char* const scaleNames[] = {"AnalysisY1ScaleBox", "AnalysisY2ScaleBox"};
    const QString captions[] = {QStringLiteral("Left axis"), QStringLiteral("Right axis")};
    // Each handler captures `a` for the widget arrays and `axis` for the model's int axis
    // argument.
    for (std::size_t a = 0; a < 2; ++a) {
        const int axis = static_cast<int>(a);
        quantityBoxes_[a] = ChoiceBox(quantityNames[a], row);
        scaleBoxes_[a] = ChoiceBox(scaleNames[a], row);
        scaleBoxes_[a]->setAccessibleName(captions[a] + QStringLiteral(" scale"));
        layout->addWidget(BuddyLabel(captions[a], quantityBoxes_[a], row));
        layout->addWidget(quantityBoxes_[a]);
        layout->addWidget(scaleBoxes_[a]);
        layout->addSpacing(8);
        connect(quantityBoxes_[a], &QComboBox::activated, this, [this, a, axis](int index) {
            model_.setQuantity(axis,
                               static_cast<Quantity>(quantityBoxes_[a]->itemData(index).toInt()));
            render();
        });
        connect(scaleBoxes_[a], &QComboBox::activated, this, [this, a, axis](int index) {
            // The model may refuse a scale and return a message. Render runs either way, so the
            // box shows the scale the model actually kept.
            warnIf(model_.setScale(
                axis, static_cast<AxisScale>(scaleBoxes_[a]->itemData(index).toInt())));
            render();
        });
    }
    xScaleBox_ = ChoiceBox("AnalysisXScaleBox", row);
    layout->addWidget(BuddyLabel(QStringLiteral("X axis"), xScaleBox_, row));
    layout->addWidget(xScaleBox_);
    auto* resetZoom = NamedButton(QStringLiteral("Reset Zoom"), "AnalysisResetZoomBtn", row);
    layout->addWidget(resetZoom);
    layout->addSpacing(8);
    reactanceBox_ = ChoiceBox("AnalysisReactanceBox", row);
    // The three reactance items are fixed; their data is the ReactanceSign value, which the
    // handler and renderControls use to find items.
    reactanceBox_->addItem(QStringLiteral("not chosen"),
                           static_cast<int>(analysis::ReactanceSign::Open));
    reactanceBox_->addItem(QStringLiteral("capacitive"),
                           static_cast<int>(analysis::ReactanceSign::Capacitive));
    reactanceBox_->addItem(QStringLiteral("inductive"),
                           static_cast<int>(analysis::ReactanceSign::Inductive));
    reactanceCaption_ = BuddyLabel(QStringLiteral("Reactance"), reactanceBox_, row);
    layout->addWidget(reactanceCaption_);
    layout->addWidget(reactanceBox_);
    layout->addStretch();

    connect(xScaleBox_, &QComboBox::activated, this, [this](int index) {
        warnIf(model_.setXScale(static_cast<AxisScale>(xScaleBox_->itemData(index).toInt())));
        render();
    });
    connect(resetZoom, &QPushButton::clicked, this, [this] {
        model_.resetZoom();
        render();
    });
    connect(reactanceBox_, &QComboBox::activated, this, [this](int index) {
        model_.chooseSign(
            static_cast<analysis::ReactanceSign>(reactanceBox_->itemData(index).toInt()));
        render();
    });
    return row;
}

// Grid rows in order: the reactance note, marker choice and Clear, search choice and Search, the
// readout (the only stretching row), resonances, fit model and Fit, and the fit result.
QWidget* AnalysisPage::buildSidePanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("AnalysisSidePanel"));
    panel->setFixedWidth(kSidePanelWidth);
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    reactanceLab_ = NamedLabel("AnalysisReactanceNoteLab", panel);
    reactanceLab_->setWordWrap(true);
    layout->addWidget(reactanceLab_, 0, 0, 1, 4);

    markerBox_ = ChoiceBox("AnalysisMarkerBox", panel);
    // These items carry no data: an item's index is the marker's index.
    for (int m = 1; m <= analysis::kMarkerCount; ++m)
        markerBox_->addItem(QStringLiteral("Marker %1").arg(m));
    markerBox_->setAccessibleName(QStringLiteral("Marker a click or search places"));
    auto* clear = NamedButton(QStringLiteral("Clear"), "AnalysisClearMarkersBtn", panel);
    clear->setAccessibleName(QStringLiteral("Clear markers"));
    searchBox_ = ChoiceBox("AnalysisSearchBox", panel);
    searchBox_->setAccessibleName(QStringLiteral("Marker search"));
    auto* search = NamedButton(QStringLiteral("Search"), "AnalysisSearchBtn", panel);
    layout->addWidget(markerBox_, 1, 0, 1, 2);
    layout->addWidget(clear, 1, 3);
    layout->addWidget(searchBox_, 2, 0, 1, 3);
    layout->addWidget(search, 2, 3);

    readout_ = new QTableWidget(panel);
    readout_->setObjectName(QStringLiteral("AnalysisReadoutTable"));
    readout_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    readout_->setSelectionMode(QAbstractItemView::NoSelection);
    readout_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // One line a row, whichever font draws a unit.
    readout_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font's line height plus 4 px.
    readout_->verticalHeader()->setDefaultSectionSize(readout_->fontMetrics().height() + 4);
    readout_->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(readout_, 3, 0, 1, 4);
    layout->setRowStretch(3, 1);

    resonanceLab_ = NamedLabel("AnalysisResonanceLab", panel);
    resonanceLab_->setWordWrap(true);
    layout->addWidget(resonanceLab_, 4, 0, 1, 4);

    fitModelBox_ = ChoiceBox("AnalysisFitModelBox", panel);
    for (FitChoice choice : analysis::kFitChoices)
        fitModelBox_->addItem(Q(analysis::FitChoiceName(choice)), static_cast<int>(choice));
    auto* fit = NamedButton(QStringLiteral("Fit"), "AnalysisFitBtn", panel);
    layout->addWidget(BuddyLabel(QStringLiteral("Model"), fitModelBox_, panel), 5, 0);
    layout->addWidget(fitModelBox_, 5, 1, 1, 2);
    layout->addWidget(fit, 5, 3);
    fitLab_ = NamedLabel("AnalysisFitLab", panel);
    fitLab_->setWordWrap(true);
    fitLab_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(fitLab_, 6, 0, 1, 4);

    connect(clear, &QPushButton::clicked, this, [this] {
        model_.clearMarkers();
        render();
    });
    connect(search, &QPushButton::clicked, this, [this] {
        const Search& chosen = kSearches[static_cast<std::size_t>(searchBox_->currentIndex())];
        warnIf(model_.searchMarker(markerBox_->currentIndex(), chosen.search, chosen.axis));
        render();
    });
    // Choosing a model only records it; nothing is drawn until Fit is pressed.
    connect(fitModelBox_, &QComboBox::activated, this, [this](int index) {
        model_.setFitChoice(static_cast<FitChoice>(fitModelBox_->itemData(index).toInt()));
    });
    connect(fit, &QPushButton::clicked, this, [this] {
        model_.fit();
        render();
    });
    return panel;
}

// A run that changed while the page was hidden is read as soon as it is shown.
void AnalysisPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (runStale_) runChanged();
}

void AnalysisPage::runChanged() {
    runStale_ = true;
    // The run is read when the page is on show: a sweep in progress costs
    // the Graph page nothing.
    if (!isVisible()) return;
    runStale_ = false;
    // The run is rebuilt from the results table and the context's run slot on every notice that
    // reaches this point.
    model_.setRun(sweep::MeasuredSweep(c_.table, c_.run.runSlot));
    // While a file is shown the new run is still handed to the model, but nothing on screen
    // changes, so no render is done.
    if (!model_.showsFile()) render();
}

// Controls and readout come before the chart; each reads the model only and not the others.
void AnalysisPage::render() {
    renderControls();
    renderReadout();
    drawer_->draw(model_);
}

void AnalysisPage::renderControls() {
    sourceLab_->setText(Q(model_.sourceText()));
    // Current Run is enabled only while a file is shown.
    followRunBtn_->setEnabled(model_.showsFile());
    std::vector<std::pair<QString, int>> runs;
    for (int r = 0; r < model_.fileRunCount(); ++r)
        runs.emplace_back(QStringLiteral("Run %1").arg(r + 1), r);
    Fill(fileRunBox_, runs, model_.fileRun());
    // The run box appears only when the file holds two or more runs, as after a comparison.
    fileRunBox_->setVisible(model_.fileRunCount() > 1);

    std::vector<std::pair<QString, int>> quantities;
    for (Quantity quantity : model_.applicableQuantities())
        quantities.emplace_back(Q(analysis::QuantityName(quantity)), static_cast<int>(quantity));
    for (std::size_t a = 0; a < 2; ++a) {
        const int axis = static_cast<int>(a);
        Fill(quantityBoxes_[a], quantities, static_cast<int>(model_.quantity(axis)));
        Fill(scaleBoxes_[a], ScaleItems(), static_cast<int>(model_.scale(axis)));
    }
    Fill(xScaleBox_, ScaleItems(), static_cast<int>(model_.xScale()));

    const bool signOffered = model_.signChoiceOffered();
    // The reactance box, its caption and its note appear together, only when the model offers a
    // sign choice.
    reactanceBox_->setVisible(signOffered);
    reactanceCaption_->setVisible(signOffered);
    reactanceBox_->setCurrentIndex(reactanceBox_->findData(static_cast<int>(model_.sign())));
    reactanceLab_->setText(Q(model_.signText()));
    reactanceLab_->setVisible(signOffered);

    // Search texts follow the quantities now on each axis, e.g. "Maximum of " plus the left
    // quantity's name. The list is rebuilt only when a name changes.
    std::vector<std::pair<QString, int>> searches;
    for (std::size_t s = 0; s < std::size(kSearches); ++s) {
        const Search& search = kSearches[s];
        QString text = QStringLiteral("Resonance");
        if (search.search != MarkerSearch::Resonance) {
            text = (search.search == MarkerSearch::Maximum ? QStringLiteral("Maximum of ")
                                                           : QStringLiteral("Minimum of ")) +
                   Q(analysis::QuantityName(model_.quantity(search.axis)));
        }
        searches.emplace_back(text, static_cast<int>(s));
    }
    // The current search stays selected; when the box is empty (index -1) the first search is
    // selected.
    Fill(searchBox_, searches, std::max(searchBox_->currentIndex(), 0));

    resonanceLab_->setText(Q(model_.resonanceText()));
    fitLab_->setText(Q(model_.fitText()));
}

// Each column index picks a list from readout.columns; index kMarkerCount is the M1 − M2
// difference. For example, markers 1 and 3 placed give columns {0, 2}; markers 1 and 2 give {0, 1,
// kMarkerCount}.
void AnalysisPage::renderReadout() {
    const analysis::MarkerReadout readout = model_.readout();
    // A column for each marker placed, and the difference once 1 and 2 are.
    std::vector<std::size_t> columns;
    QStringList headers;
    for (int m = 0; m < analysis::kMarkerCount; ++m) {
        if (!model_.markerPoint(m)) continue;
        columns.push_back(static_cast<std::size_t>(m));
        headers << QStringLiteral("M%1").arg(m + 1);
    }
    if (model_.markerPoint(0) && model_.markerPoint(1)) {
        columns.push_back(analysis::kMarkerCount);
        headers << QStringLiteral("M1 − M2");
    }
    QStringList rows;
    for (const std::string& row : readout.rows) rows << Q(row);
    // Row headers come from the readout's row names. Rows and columns are resized each render, so
    // cells of markers no longer placed disappear.
    readout_->setRowCount(static_cast<int>(rows.size()));
    readout_->setColumnCount(static_cast<int>(columns.size()));
    readout_->setVerticalHeaderLabels(rows);
    readout_->setHorizontalHeaderLabels(headers);
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        const std::vector<std::string>& texts =
            readout.columns[columns[static_cast<std::size_t>(c)]];
        for (int r = 0; r < static_cast<int>(texts.size()); ++r) {
            auto* item = new QTableWidgetItem(Q(texts[static_cast<std::size_t>(r)]));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of each new item.
            readout_->setItem(r, c, item);
        }
    }
}

void AnalysisPage::warnIf(const std::optional<std::string>& message) {
    if (message) c_.dialogs.warning(*message);
}

// A cancelled dialog changes nothing. After a file is chosen, the page renders even when opening
// it failed and warned.
void AnalysisPage::openFile() {
    const std::optional<std::filesystem::path> path =
        c_.dialogs.openFile("Open Sweep Graph Result", c_.resultFolder,
                            "Sweep results (*_SweepGraphResult.txt);;Text (*.txt);;All (*)");
    if (!path) return;
    warnIf(model_.openFile(seams::PathText(*path)));
    render();
}

void AnalysisPage::saveCsv() {
    const sweep::SaveRequest request{"Save Analysis CSV", c_.resultFolder, "CSV (*.csv)", "csv"};
    const std::optional<std::filesystem::path> path =
        sweep::AskSavePath(c_.dialogs, request, nullptr);
    if (!path) return;
    // The CSV bytes come from the model's current analysis; a failed save returns a message, which
    // is shown as a warning.
    warnIf(sweep::SaveFileBytes(*path, analysis::AnalysisCsv(model_.analysis())));
}

// Returns the picture step's message, if any, without showing it; askPicture is the caller that
// warns.
std::optional<std::string> AnalysisPage::savePicture(const std::filesystem::path& path) {
    return SaveChartPicture(*chartView_, path, QStringLiteral("Sweep Analysis"));
}

void AnalysisPage::askPicture() {
    // PNG is the default suffix; SVG is the other choice.
    const sweep::SaveRequest request{"Save Analysis Picture", c_.resultFolder,
                                     "PNG (*.png);;SVG (*.svg)", "png"};
    if (const std::optional<std::filesystem::path> path =
            sweep::AskSavePath(c_.dialogs, request, nullptr)) {
        warnIf(savePicture(*path));
    }
}

}  // namespace kvx::app
