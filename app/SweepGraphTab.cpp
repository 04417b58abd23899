/*
 * Builds the sweep graph tab: a button row, result pages holding the chart with per-curve status
 * labels, the result table and an analysis page, and a hidden parameter panel that floats over
 * them with a sweep page and a graph page. Widgets forward each user change to the panel model or
 * the graph held in the context. syncSweepPage and syncGraphPage write that state back, and signal
 * blockers plus SetText's equality test keep these writes from echoing. The checking_ flag stops
 * field checks from starting on focus moves the tab makes itself. The result table's
 * runningChanged signal switches the working controls during a run.
 */
#include "app/SweepGraphTab.h"

#include "app/AnalysisPage.h"
#include "app/ChartPicture.h"
#include "app/DutFields.h"
#include "app/NamedWidgets.h"
#include "sweep/NumberField.h"
#include "sweep/SweepResultFile.h"

#include <QApplication>
#include <QButtonGroup>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QValidator>

namespace kvx::app {

namespace {

using sweep::CheckTrigger;
using sweep::SweepEdit;
using sweep::SweepFocus;

// The length comes from the view itself, so the text need not end in a null character.
QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Digits, one point and a leading minus, as the number edits take them.
class NumberEditValidator final : public QValidator {
  public:
    using QValidator::QValidator;
    // Returns only Acceptable or Invalid, never Intermediate, so a keystroke that would leave a
    // refused text is rejected outright. The cursor position is ignored.
    State validate(QString& input, int&) const override {
        return sweep::NumberEditAccepts(input.toStdString(), false) ? Acceptable : Invalid;
    }
};

// Key filter of the nominal and the limits: other characters are dropped
// with a beep, backspace too.
class KeyFilter final : public QObject {
  public:
    KeyFilter(bool (*accepts)(char), QObject* parent) : QObject(parent), accepts_(accepts) {}
    // Only key presses whose text is exactly one character are judged; keys with empty text, such
    // as arrows, and multi-character input pass through. A non-ASCII character is always refused.
    // Returning true swallows the key after the beep.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.size() != 1) return false;
        const QChar typed = text.front();
        if (typed.unicode() < 0x80 && accepts_(static_cast<char>(typed.unicode()))) return false;
        QApplication::beep();
        return true;
    }

  private:
    bool (*accepts_)(char);
};

// Makes the caption the buddy label of its control, tying the two together.
QLabel* BuddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// A radio group: a box with its items, the group numbering them from 0.
QButtonGroup* RadioGroup(const QString& title, const char* name, const QStringList& items,
                         int columns, QGroupBox*& box, QWidget* parent) {
    // Buttons get ids 0 to items.size() - 1 in list order and fill the grid row by row in
    // `columns` columns. With 9 items in 3 columns, item 4 lands in row 1, column 1. The first
    // item starts checked, so items must not be empty.
    box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    auto* grid = new QGridLayout(box);
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], box);
        radio->setObjectName(QStringLiteral("%1Item%2").arg(QString::fromLatin1(name)).arg(i));
        group->addButton(radio, i);
        grid->addWidget(radio, i / columns, i % columns);
    }
    group->button(0)->setChecked(true);
    return group;
}

std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

// Writes only on a real change. An unchanged value then fires no textChanged, which for the sweep
// edits would send the same text back to the panel.
void SetText(QLineEdit* edit, const std::string& text) {
    const QString wanted = QString::fromStdString(text);
    if (edit->text() != wanted) edit->setText(wanted);
}

// The value is masked to 24 bits and padded to six hex digits, so 0x00FF00 becomes #00ff00.
QString SwatchStyle(std::uint32_t rgb) {
    return QStringLiteral("background-color: #%1; border: 1px solid grey;")
        .arg(rgb & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
}

// Black or white text is picked by weighted brightness. Pure green gives 0.587 × 255 ≈ 150, above
// 140, so its text is black; pure red gives about 76, so its text is white.
QString StatusStyle(std::uint32_t rgb) {
    const QColor colour = QColor::fromRgb(static_cast<QRgb>(rgb));
    const double luminance = 0.299 * colour.red() + 0.587 * colour.green() + 0.114 * colour.blue();
    const char* text = luminance > 140 ? "black" : "white";
    return QStringLiteral("background-color: %1; color: %2;")
        .arg(colour.name(), QLatin1String(text));
}

}  // namespace

// The layout is created first because the builders add to it through layout(). The result pages
// come before the parameter panel, and both come before the syncs, which touch widgets from each.
// The panel's closed event is what hides the parameter panel.
SweepGraphTab::SweepGraphTab(SweepGraphTabContext context, QWidget* parent)
    : QWidget(parent), c_(std::move(context)) {
    setObjectName(QStringLiteral("SweepGraphPan"));
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    buildButtons();
    buildResultPages();
    buildParameterPanel();
    syncSweepPage();
    syncGraphPage();
    panelClosed_ = c_.panel.closed.subscribe([this] { closePanel(); });
}

void SweepGraphTab::buildButtons() {
    auto* row = new QHBoxLayout;
    mainViewBtn_ = NamedButton(QStringLiteral("Main View "), "SweepGraphMeasDispBtn", this);
    sweepParaBtn_ = NamedButton(QStringLiteral("Sweep Parameter"), "SweepParaBtn", this);
    graphParaBtn_ = NamedButton(QStringLiteral("Graph Parameter"), "GraphParaBtn", this);
    startBtn_ = NamedButton(QStringLiteral("Start"), "SweepGraphStartBtn", this);
    terminateBtn_ = NamedButton(QStringLiteral("Terminate"), "SweepGraphTerminateBtn", this);
    saveBtn_ = NamedButton(QStringLiteral("Save"), "SweepGraphSaveBtn", this);
    saveGraphBtn_ = NamedButton(QStringLiteral("Save Graph"), "SweepGraphSaveGraphBtn", this);
    previewBtn_ = NamedButton(QStringLiteral("Graph Preview "), "SweepGraphPreviewBtn", this);
    removeBtn_ = NamedButton(QStringLiteral("Remove All"), "SweepGraphRemoveBtn", this);
    // Terminate stays off until the result table reports a running sweep.
    terminateBtn_->setEnabled(false);
    for (QPushButton* button : {mainViewBtn_, sweepParaBtn_, graphParaBtn_, startBtn_,
                                terminateBtn_, saveBtn_, saveGraphBtn_, previewBtn_, removeBtn_}) {
        row->addWidget(button);
    }
    row->addStretch();
    // The DUT fields appear only when a recording is given.
    if (c_.recording != nullptr) {
        dut_ = new DutFields(*c_.recording, QStringLiteral("SweepGraph"), this);
        row->addWidget(dut_);
    }
    // The cast holds because the constructor set a QVBoxLayout on this widget.
    static_cast<QVBoxLayout*>(layout())->addLayout(row);

    connect(mainViewBtn_, &QPushButton::clicked, this, &SweepGraphTab::mainViewRequested);
    connect(sweepParaBtn_, &QPushButton::clicked, this,
            [this] { openPanel(sweep::PanelPage::SweepParameter); });
    connect(graphParaBtn_, &QPushButton::clicked, this,
            [this] { openPanel(sweep::PanelPage::GraphParameter); });
    connect(startBtn_, &QPushButton::clicked, this, &SweepGraphTab::startRequested);
    connect(terminateBtn_, &QPushButton::clicked, this, &SweepGraphTab::terminateRequested);
    connect(saveBtn_, &QPushButton::clicked, this, &SweepGraphTab::save);
    connect(saveGraphBtn_, &QPushButton::clicked, this, &SweepGraphTab::saveGraph);
    connect(previewBtn_, &QPushButton::clicked, this, &SweepGraphTab::previewRequested);
    connect(removeBtn_, &QPushButton::clicked, this, [this] { c_.graph.removeAll(c_.dialogs); });
}

void SweepGraphTab::buildResultPages() {
    resultPages_ = new QTabWidget(this);
    resultPages_->setObjectName(QStringLiteral("SweepGraphResultPage"));

    auto* graphPage = new QWidget(resultPages_);
    graphPage->setObjectName(QStringLiteral("SweepGraphSheet"));
    auto* graphColumn = new QVBoxLayout(graphPage);
    graphColumn->setContentsMargins(2, 2, 2, 2);
    // The chart view takes ownership of the chart, and the SweepChart is a child of the chart, so
    // both go with the view.
    auto* chart = new QChart;
    chart_ = new SweepChart(c_.graph, *chart);
    chartView_ = new QChartView(chart, graphPage);
    chartView_->setObjectName(QStringLiteral("SweepGraphChart"));
    chartView_->setRenderHint(QPainter::Antialiasing, false);
    graphColumn->addWidget(chartView_, 1);
    auto* statusRow = new QHBoxLayout;
    for (int k = 0; k < sweep::kCurveCount; ++k) {
        auto* status = new QLabel(Q(sweep::CurveTitle(k)), graphPage);
        status->setObjectName(QStringLiteral("GraphTypeStatus%1").arg(k + 1));
        status->setAlignment(Qt::AlignCenter);
        status->setFrameShape(QFrame::Panel);
        status->setFrameShadow(QFrame::Sunken);
        statusRow->addWidget(status);
        status_[static_cast<std::size_t>(k)] = status;
    }
    graphColumn->addLayout(statusRow);
    resultPages_->addTab(graphPage, QStringLiteral("Graph"));

    auto* resultPage = new QWidget(resultPages_);
    resultPage->setObjectName(QStringLiteral("SweepResultSheet"));
    auto* resultColumn = new QVBoxLayout(resultPage);
    auto* group = new QGroupBox(QStringLiteral("Sweep Result"), resultPage);
    group->setObjectName(QStringLiteral("SweepResultGroup"));
    auto* groupColumn = new QVBoxLayout(group);
    grid_ = new QTableView(group);
    grid_->setObjectName(QStringLiteral("SweepResultGrid"));
    grid_->setModel(&c_.table);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    // One width per result column, so kResultColumns must not exceed these eight entries.
    const int widths[] = {48, 96, 96, 96, 130, 130, 130, 128};
    for (int column = 0; column < sweep::kResultColumns; ++column) {
        grid_->setColumnWidth(column, widths[column]);
    }
    // Selected rows show red during a run and aqua otherwise; the colour is set now and again on
    // every change.
    const auto selectionColour = [this](bool running) {
        grid_->setStyleSheet(QStringLiteral("QTableView { selection-background-color: %1; "
                                            "selection-color: black; }")
                                 .arg(running ? QStringLiteral("red") : QStringLiteral("aqua")));
    };
    selectionColour(c_.table.running());
    connect(&c_.table, &sweep::SweepResultTable::runningChanged, this, selectionColour);
    // "Start" and the end of a run switch the buttons; the result pages take the focus.
    connect(&c_.table, &sweep::SweepResultTable::runningChanged, this, [this](bool running) {
        // While running, every working control except Terminate is disabled, and the chart and
        // result pages are then re-enabled so results stay readable. When the run ends, everything
        // comes back except Terminate.
        setWorkingControlsEnabled(!running);
        terminateBtn_->setEnabled(running);
        chartView_->setEnabled(true);
        resultPages_->setEnabled(true);
        if (running) resultPages_->setFocus();
    });
    // Each row the table shows is selected and scrolled into view, so the grid follows the run.
    connect(&c_.table, &sweep::SweepResultTable::rowShown, this, [this](int row) {
        grid_->selectRow(row);
        grid_->scrollTo(c_.table.index(row, 0));
    });
    groupColumn->addWidget(grid_);
    resultColumn->addWidget(group);
    resultPages_->addTab(resultPage, QStringLiteral("Result"));
    resultPages_->addTab(
        new AnalysisPage({c_.table, c_.graph, c_.run, c_.dialogs, c_.resultFolder}, resultPages_),
        QStringLiteral("Analysis"));

    static_cast<QVBoxLayout*>(layout())->addWidget(resultPages_, 1);
    // Any change of graph settings rewrites the graph page.
    connect(&c_.graph, &sweep::SweepGraph::settingsChanged, this, &SweepGraphTab::syncGraphPage);
}

void SweepGraphTab::buildParameterPanel() {
    paraPanel_ = new QWidget(this);
    paraPanel_->setObjectName(QStringLiteral("SweepGraphParaPanel"));
    // This attribute is needed so the style sheet's background paints on a plain QWidget.
    paraPanel_->setAttribute(Qt::WA_StyledBackground, true);
    paraPanel_->setStyleSheet(QStringLiteral(
        "#SweepGraphParaPanel, #SweepGraphParaPanel QWidget { background-color: black; "
        "color: lime; } #SweepGraphParaPanel QWidget:disabled { color: grey; } "
        "#SweepGraphParaPanel QLineEdit, #SweepGraphParaPanel QComboBox { "
        "border: 1px solid grey; } "
        "#SweepGraphParaPanel QRadioButton::indicator, #SweepGraphParaPanel "
        "QCheckBox::indicator { width: 10px; height: 10px; border: 1px solid lime; } "
        "#SweepGraphParaPanel QRadioButton::indicator { border-radius: 6px; } "
        "#SweepGraphParaPanel QRadioButton::indicator:checked, #SweepGraphParaPanel "
        "QCheckBox::indicator:checked { background-color: lime; } "
        "#SweepGraphParaPanel QCheckBox::indicator:disabled { border-color: grey; }"));
    auto* column = new QVBoxLayout(paraPanel_);
    paraPages_ = new QTabWidget(paraPanel_);
    paraPages_->setObjectName(QStringLiteral("SweepGraphParaPage"));
    paraPages_->addTab(buildSweepPage(), QStringLiteral("Sweep Parameter"));
    paraPages_->addTab(buildGraphPage(), QStringLiteral("Graph Parameter"));
    column->addWidget(paraPages_);
    auto* buttons = new QHBoxLayout;
    auto* ok = NamedButton(QStringLiteral("Ok"), "SweepGraphOkBtn", paraPanel_);
    auto* cancel = NamedButton(QStringLiteral("Cancel"), "SweepGraphCancelBtn", paraPanel_);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &SweepGraphTab::onOk);
    connect(cancel, &QPushButton::clicked, this, &SweepGraphTab::onCancel);
    // The panel is not in the layout: it sits over the tab at a fixed place and size, and
    // openPanel raises it above the result pages.
    paraPanel_->setGeometry(150, 44, 800, 440);
    paraPanel_->hide();
}

QWidget* SweepGraphTab::buildSweepPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("SweepParaSheet"));
    auto* grid = new QGridLayout(page);

    QGroupBox* typeBox = nullptr;
    // The radio ids are cast to SweepType, so the item order must follow that enum.
    typeGroup_ = RadioGroup(
        QStringLiteral("Sweep Type"), "SweepGraphTypeGroup",
        {QStringLiteral("Freq(kHz)"), QStringLiteral("Leve(V)"), QStringLiteral("Level(mA)")}, 1,
        typeBox, page);
    typeBox_ = typeBox;
    grid->addWidget(typeBox, 0, 0, 3, 2);

    QGroupBox* spacingBox = nullptr;
    spacingGroup_ =
        RadioGroup(QStringLiteral("Spacing"), "SweepGraphSpacingGroup",
                   {QStringLiteral("Linear"), QStringLiteral("Logarithmic")}, 2, spacingBox, page);
    spacingBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);  // two radios, one row
    grid->addWidget(spacingBox, 7, 2, 1, 2);

    startEdit_ = NamedEdit("SweepGraphStartEdit", page);
    endEdit_ = NamedEdit("SweepGraphEndEdit", page);
    pointEdit_ = NamedEdit("SweepGraphPointEdit", page);
    // At most four digits; the pattern also accepts an empty text.
    pointEdit_->setMaxLength(4);
    pointEdit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), pointEdit_));
    funBox_ = NamedBox("SweepGraphFunBox", page);
    // The combo index is the function number minus one, which both the activated handler and
    // syncSweepPage rely on.
    for (const measure::MeasFunctionInfo& info : measure::MeasFunctions())
        funBox_->addItem(Q(info.name));
    mon1Box_ = NamedBox("SweepGraphMon1Box", page);
    mon2Box_ = NamedBox("SweepGraphMon2Box", page);
    // Both monitor boxes get the same list, so an index names the same parameter in either box.
    for (const measure::MonitorParamInfo& info : measure::MonitorParams()) {
        mon1Box_->addItem(Q(info.name));
        mon2Box_->addItem(Q(info.name));
    }
    for (QComboBox* box : {funBox_, mon1Box_, mon2Box_}) FitListToItems(box);
    freqTypeBox_ = NamedBox("SweepGraphFreqTypeBox", page);
    freqTypeBox_->addItem(QStringLiteral("Freq(kHz)"));
    freqEdit_ = NamedEdit("SweepGraphFreqEdit", page);
    levelTypeBox_ = NamedBox("SweepGraphLevelTypeBox", page);
    levelTypeBox_->addItems({QStringLiteral("Level(V)"), QStringLiteral("Level(mA)")});
    levelEdit_ = NamedEdit("SweepGraphLevelEdit", page);
    nomEdit_ = NamedEdit("SweepGraphNomEdit", page);
    nomUnitBox_ = NamedBox("SweepGraphNomUnitBox", page);

    // Each caption goes in its column and its control in the next one; Start, End and Point sit in
    // column 2 beside the type box.
    const struct {
        const char* caption;
        QWidget* control;
        int row;
        int column;
    } fields[] = {
        {"Start ", startEdit_, 0, 2},        {"End ", endEdit_, 1, 2},
        {"Point ", pointEdit_, 2, 2},        {"Function", funBox_, 3, 0},
        {"Monitor(1)", mon1Box_, 4, 0},      {"Monitor(2)", mon2Box_, 5, 0},
        {"Freq Type", freqTypeBox_, 3, 2},   {"Freq Value", freqEdit_, 4, 2},
        {"Level Type", levelTypeBox_, 5, 2}, {"Level Value", levelEdit_, 6, 2},
        {"Nominal", nomEdit_, 6, 0},         {"Unit", nomUnitBox_, 7, 0},
    };
    for (const auto& f : fields) {
        QLabel* label = BuddyLabel(QString::fromLatin1(f.caption), f.control, page);
        grid->addWidget(label, f.row, f.column);
        grid->addWidget(f.control, f.row, f.column + 1);
        // The labels of the frequency, level and nominal fields are kept so that syncSweepPage can
        // enable or hide them together with their controls.
        if (f.control == freqTypeBox_) frequencyControls_[0] = label;
        if (f.control == levelTypeBox_) levelControls_[0] = label;
        if (f.control == nomEdit_) nomLab_ = label;
        if (f.control == nomUnitBox_) nomUnitLab_ = label;
        if (f.control == freqEdit_) frequencyControls_[1] = label;
        if (f.control == levelEdit_) levelControls_[1] = label;
    }

    // Point has its own digit pattern and Nominal a key filter, so only these four edits get the
    // number validator.
    for (QLineEdit* edit : {startEdit_, endEdit_, freqEdit_, levelEdit_}) {
        edit->setValidator(new NumberEditValidator(edit));
    }
    nomEdit_->installEventFilter(new KeyFilter(&sweep::NominalKeyAccepted, nomEdit_));
    // Each text edit is paired with the panel field it feeds. runCheck holds the same pairs, and
    // the two lists must stay in step.
    const std::pair<QLineEdit*, sweep::SweepEdit> texts[] = {
        {startEdit_, sweep::SweepEdit::Start},      {endEdit_, sweep::SweepEdit::End},
        {pointEdit_, sweep::SweepEdit::Points},     {freqEdit_, sweep::SweepEdit::FixedFrequency},
        {levelEdit_, sweep::SweepEdit::FixedLevel}, {nomEdit_, sweep::SweepEdit::Nominal},
    };
    for (const auto& [edit, which] : texts) {
        // Any change counts, typed or set (an accessibility client sets texts).
        connect(edit, &QLineEdit::textChanged, this, [this, which](const QString& text) {
            c_.panel.setText(which, text.toStdString());
        });
        // The tab filters these edits for focus loss and Enter, and both lead to runCheck.
        edit->installEventFilter(this);
    }

    // A type change alters which fields are enabled, so the page is synced again.
    connect(typeGroup_, &QButtonGroup::idClicked, this, [this](int id) {
        c_.panel.typeChanged(static_cast<sweep::SweepType>(id));
        syncSweepPage();
    });
    connect(spacingGroup_, &QButtonGroup::idClicked, this,
            [this](int id) { c_.panel.spacingChanged(static_cast<sweep::Spacing>(id)); });
    connect(levelTypeBox_, &QComboBox::activated, this, [this](int index) {
        c_.panel.levelTypeChanged(static_cast<sweep::LevelType>(index));
        syncSweepPage();
    });
    connect(funBox_, &QComboBox::activated, this, [this](int index) {
        // The list holds the functions in the instrument's order.
        if (const auto function = measure::FunctionFromNumber(index + 1))
            c_.panel.functionChanged(*function);
        syncSweepPage();
    });
    // After a monitor is picked, the focus moves to the panel itself.
    for (int which : {1, 2}) {
        connect(which == 1 ? mon1Box_ : mon2Box_, &QComboBox::activated, this,
                [this, which](int index) {
                    c_.panel.monitorChanged(which, index);
                    syncSweepPage();
                    paraPanel_->setFocus();
                });
    }
    connect(nomUnitBox_, &QComboBox::activated, this,
            [this](int index) { c_.panel.nominalUnitChanged(index); });
    return page;
}

QWidget* SweepGraphTab::buildGraphPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("GraphParaSheet"));
    auto* grid = new QGridLayout(page);
    // Only the limit columns 3 and 5 get a heading.
    const char* const headings[] = {"", "", "", "Lower", "", "Upper", ""};
    for (int column = 0; column < 7; ++column) {
        if (headings[column][0] != '\0') {
            grid->addWidget(new QLabel(QString::fromLatin1(headings[column]), page), 0, column);
        }
    }
    for (int k = 0; k < sweep::kCurveCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const int row = k + 1;
        const QString number = QString::number(k + 1);
        graphChecks_[i] = new QCheckBox(number, page);
        graphChecks_[i]->setObjectName(QStringLiteral("GraphCheck") + number);
        graphTitles_[i] = new QLabel(Q(sweep::CurveTitle(k)), page);
        graphTitles_[i]->setObjectName(QStringLiteral("GraphTitleLab") + number);
        swatches_[i] = new QLabel(page);
        swatches_[i]->setObjectName(QStringLiteral("SetGraphColor") + number);
        swatches_[i]->setAccessibleName(QStringLiteral("Colour ") + number);
        swatches_[i]->setFixedSize(28, 18);
        // The tab filters presses on the swatch to open the colour choice.
        swatches_[i]->installEventFilter(this);
        lowerEdits_[i] = new QLineEdit(page);
        lowerEdits_[i]->setObjectName(QStringLiteral("GraphLowerLimitEdit") + number);
        upperEdits_[i] = new QLineEdit(page);
        upperEdits_[i]->setObjectName(QStringLiteral("GraphUpperLimitEdit") + number);
        lowerUnits_[i] = new QLabel(page);
        lowerUnits_[i]->setObjectName(QStringLiteral("GraphLowerUnitLab") + number);
        upperUnits_[i] = new QLabel(page);
        upperUnits_[i]->setObjectName(QStringLiteral("GraphUpperUnitLab") + number);
        for (QLineEdit* edit : {lowerEdits_[i], upperEdits_[i]}) {
            edit->setMaxLength(8);
            edit->installEventFilter(new KeyFilter(&sweep::LimitKeyAccepted, edit));
            // textEdited fires only on user edits, so syncGraphPage writing limits back causes no
            // echo. Both limits are sent together whenever either one is edited.
            connect(edit, &QLineEdit::textEdited, this, [this, k, i] {
                c_.graph.setLimits(k, Text(lowerEdits_[i]), Text(upperEdits_[i]));
            });
        }
        // syncGraphPage blocks this signal while it sets the check.
        connect(graphChecks_[i], &QCheckBox::toggled, this,
                [this, k](bool on) { c_.graph.setCurveShown(k, on); });
        grid->addWidget(graphChecks_[i], row, 0);
        grid->addWidget(graphTitles_[i], row, 1);
        grid->addWidget(swatches_[i], row, 2);
        grid->addWidget(lowerEdits_[i], row, 3);
        grid->addWidget(lowerUnits_[i], row, 4);
        grid->addWidget(upperEdits_[i], row, 5);
        grid->addWidget(upperUnits_[i], row, 6);
    }

    QGroupBox* yLeftBox = nullptr;
    // Id 0 is Auto and id k is curve k, so the id goes straight to setYLeftSource.
    QStringList yLeftItems{QStringLiteral("Auto")};
    for (int k = 1; k <= sweep::kCurveCount; ++k) yLeftItems << QString::number(k);
    yLeftGroup_ =
        RadioGroup(QStringLiteral("Y Left"), "GraphYLeftGroup", yLeftItems, 3, yLeftBox, page);
    QGroupBox* scaleBox = nullptr;
    axisScaleGroup_ =
        RadioGroup(QStringLiteral("Axis Scale"), "GraphAxisScaleGroup",
                   {QStringLiteral("Linearity"), QStringLiteral("Logarithmic")}, 1, scaleBox, page);
    QGroupBox* compareBox = nullptr;
    compareGroup_ =
        RadioGroup(QStringLiteral("Compare Graph"), "SetSweepGraphCompare",
                   {QStringLiteral("Compare"), QStringLiteral("No Compare")}, 1, compareBox, page);
    grid->addWidget(yLeftBox, 1, 7, 4, 1);
    grid->addWidget(scaleBox, 5, 7, 2, 1);
    grid->addWidget(compareBox, 7, 7, 2, 1);

    connect(yLeftGroup_, &QButtonGroup::idClicked, this,
            [this](int id) { c_.graph.setYLeftSource(id); });
    // Id 1 means logarithmic and any other id means linear; syncGraphPage maps back the same way.
    connect(axisScaleGroup_, &QButtonGroup::idClicked, this, [this](int id) {
        c_.graph.setAxisScale(id == 1 ? sweep::AxisScale::Logarithmic : sweep::AxisScale::Linear);
    });
    // Id 0 (Compare) turns compare mode on.
    connect(compareGroup_, &QButtonGroup::idClicked, this,
            [this](int id) { c_.graph.SetSweepGraphCompare(id == 0); });
    return page;
}

// Swatch presses are swallowed even on a disabled swatch, but only an enabled one opens the colour
// choice. For the filtered line edits, nothing is checked while checking_ is set, which keeps
// focus moves made by the tab from starting a second check.
bool SweepGraphTab::eventFilter(QObject* watched, QEvent* event) {
    for (int k = 0; k < sweep::kCurveCount; ++k) {
        if (watched == swatches_[static_cast<std::size_t>(k)] &&
            event->type() == QEvent::MouseButtonPress) {
            if (swatches_[static_cast<std::size_t>(k)]->isEnabled()) chooseColour(k);
            return true;
        }
    }
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit != nullptr && !checking_) {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Leaving the window or opening a popup does not leave the field.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                c_.panel.isOpen()) {
                runCheck(edit, sweep::CheckTrigger::Leave);
            }
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Enter and Return are consumed here, so the edit never receives them.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                runCheck(edit, sweep::CheckTrigger::Enter);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SweepGraphTab::runCheck(QLineEdit* edit, sweep::CheckTrigger trigger) {
    // An edit that is not in this list is ignored.
    const std::pair<QLineEdit*, sweep::SweepEdit> edits[] = {
        {startEdit_, sweep::SweepEdit::Start},      {endEdit_, sweep::SweepEdit::End},
        {pointEdit_, sweep::SweepEdit::Points},     {freqEdit_, sweep::SweepEdit::FixedFrequency},
        {levelEdit_, sweep::SweepEdit::FixedLevel}, {nomEdit_, sweep::SweepEdit::Nominal},
    };
    for (const auto& [candidate, which] : edits) {
        if (candidate != edit) continue;
        // The flag covers the resync and the refocus, whose focus changes would otherwise start
        // another check. A failed check puts the focus back on the edit.
        checking_ = true;
        const bool passed = c_.panel.checkField(which, trigger);
        syncSweepPage();
        if (!passed) edit->setFocus();
        checking_ = false;
        return;
    }
}

void SweepGraphTab::focus(sweep::SweepFocus target) {
    QWidget* widget = nullptr;
    switch (target) {
        case sweep::SweepFocus::StartEdit:
            widget = startEdit_;
            break;
        case sweep::SweepFocus::EndEdit:
            widget = endEdit_;
            break;
        case sweep::SweepFocus::PointEdit:
            widget = pointEdit_;
            break;
        case sweep::SweepFocus::FreqEdit:
            widget = freqEdit_;
            break;
        case sweep::SweepFocus::LevelEdit:
            widget = levelEdit_;
            break;
        case sweep::SweepFocus::NomEdit:
            widget = nomEdit_;
            break;
        case sweep::SweepFocus::TypeGroup:
            // For the type group, the checked radio takes the focus.
            widget = typeGroup_->checkedButton();
            break;
        case sweep::SweepFocus::Mon1Box:
            widget = mon1Box_;
            break;
        // None leaves the focus where it is.
        case sweep::SweepFocus::None:
            break;
    }
    if (widget != nullptr) widget->setFocus();
}

void SweepGraphTab::openPanel(sweep::PanelPage page) {
    c_.panel.open(page);
    // The page value doubles as the tab index, 0 or 1, and only that tab stays visible.
    const int index = static_cast<int>(page);
    paraPages_->setCurrentIndex(index);
    paraPages_->setTabVisible(index, true);
    paraPages_->setTabVisible(1 - index, false);
    // Everything behind the panel is disabled while it is open, and raise puts the panel over the
    // result pages.
    setWorkingControlsEnabled(false);
    syncSweepPage();
    syncGraphPage();
    paraPanel_->show();
    paraPanel_->raise();
}

void SweepGraphTab::closePanel() {
    // The previous flag is restored rather than cleared, so a close during onOk or runCheck keeps
    // their guard in place.
    const bool wasChecking = checking_;
    checking_ = true;  // hiding the panel moves the focus out of its edits
    paraPanel_->hide();
    checking_ = wasChecking;
    setWorkingControlsEnabled(true);
}

// Terminate is switched along with the rest; only the runningChanged handler treats it apart.
void SweepGraphTab::setWorkingControlsEnabled(bool enabled) {
    chartView_->setEnabled(enabled);
    resultPages_->setEnabled(enabled);
    for (QPushButton* button : {mainViewBtn_, sweepParaBtn_, graphParaBtn_, startBtn_,
                                terminateBtn_, saveBtn_, saveGraphBtn_, previewBtn_, removeBtn_}) {
        button->setEnabled(enabled);
    }
    if (dut_ != nullptr) dut_->setEnabled(enabled);
}

void SweepGraphTab::onOk() {
    // The panel's ok returns where the focus should go. The guard keeps that move and the resync
    // from starting field checks.
    checking_ = true;
    const sweep::SweepFocus target = c_.panel.ok(c_.table, c_.graph);
    syncSweepPage();
    focus(target);
    checking_ = false;
}

void SweepGraphTab::showFirstResultPage() { resultPages_->setCurrentIndex(0); }

// Cancel only informs the panel; the parameter panel is hidden when the panel reports closed.
void SweepGraphTab::onCancel() { c_.panel.cancel(); }

void SweepGraphTab::syncSweepPage() {
    const sweep::SweepFields& f = c_.panel.fields();
    // Only the type group is blocked. The other widgets emit nothing here, since idClicked and
    // activated come only from user action and SetText skips equal texts.
    const QSignalBlocker blockType(typeGroup_);
    typeGroup_->button(static_cast<int>(f.type))->setChecked(true);
    spacingGroup_->button(static_cast<int>(f.spacing))->setChecked(true);
    SetText(startEdit_, f.start);
    SetText(endEdit_, f.end);
    SetText(pointEdit_, f.points);
    SetText(freqEdit_, f.fixedFrequency);
    SetText(levelEdit_, f.fixedLevel);
    SetText(nomEdit_, f.nominal);
    // Function numbers start at 1 and combo indexes at 0.
    funBox_->setCurrentIndex(measure::FunctionNumberOf(f.function) - 1);
    mon1Box_->setCurrentIndex(f.monitor1);
    mon2Box_->setCurrentIndex(f.monitor2);
    levelTypeBox_->setCurrentIndex(static_cast<int>(f.levelType));
    QStringList units;
    for (std::string_view entry : sweep::NominalUnitEntries(f.nominalUnitFamily)) {
        units << Q(entry);
    }
    // The unit list is rebuilt only when its entries differ, so an unchanged unit family leaves
    // the box as it is.
    if (units != [this] {
            QStringList shown;
            for (int i = 0; i < nomUnitBox_->count(); ++i) shown << nomUnitBox_->itemText(i);
            return shown;
        }()) {
        nomUnitBox_->clear();
        nomUnitBox_->addItems(units);
    }
    nomUnitBox_->setCurrentIndex(f.nominalUnit);

    // The frequency and level controls, labels included, follow the fields' enable state, and the
    // nominal group is shown or hidden as a whole.
    freqTypeBox_->setEnabled(f.frequencyFieldsEnabled());
    freqEdit_->setEnabled(f.frequencyFieldsEnabled());
    levelTypeBox_->setEnabled(f.levelFieldsEnabled());
    levelEdit_->setEnabled(f.levelFieldsEnabled());
    for (QWidget* label : frequencyControls_) label->setEnabled(f.frequencyFieldsEnabled());
    for (QWidget* label : levelControls_) label->setEnabled(f.levelFieldsEnabled());
    for (QWidget* widget :
         std::initializer_list<QWidget*>{nomEdit_, nomUnitBox_, nomLab_, nomUnitLab_}) {
        widget->setVisible(f.nominalShown());
    }
}

void SweepGraphTab::syncGraphPage() {
    for (int k = 0; k < sweep::kCurveCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const sweep::CurveSettings& s = c_.graph.curve(k);
        const bool enabled = c_.graph.curveControlsEnabled(k);
        {
            // The signal is blocked so setting the check does not send setCurveShown back.
            const QSignalBlocker quiet(graphChecks_[i]);
            graphChecks_[i]->setChecked(s.shown);
        }
        SetText(lowerEdits_[i], s.lowerLimit);
        SetText(upperEdits_[i], s.upperLimit);
        lowerUnits_[i]->setText(QString::fromStdString(s.lowerUnit));
        upperUnits_[i]->setText(QString::fromStdString(s.upperUnit));
        swatches_[i]->setStyleSheet(SwatchStyle(s.colour));
        for (QWidget* widget : std::initializer_list<QWidget*>{
                 graphChecks_[i], graphTitles_[i], swatches_[i], lowerEdits_[i], upperEdits_[i],
                 lowerUnits_[i], upperUnits_[i]}) {
            widget->setEnabled(enabled);
        }
        status_[i]->setStyleSheet(StatusStyle(c_.graph.statusColour(k)));
    }
    // The radio ids follow the same mappings as the handlers in buildGraphPage.
    yLeftGroup_->button(c_.graph.yLeftSource())->setChecked(true);
    axisScaleGroup_->button(c_.graph.axisScale() == sweep::AxisScale::Logarithmic ? 1 : 0)
        ->setChecked(true);
    compareGroup_->button(c_.graph.compareMode() ? 0 : 1)->setChecked(true);
}

void SweepGraphTab::chooseColour(int k) {
    // An empty result, such as from a cancelled dialog, leaves the colour unchanged.
    if (const std::optional<std::uint32_t> colour =
            c_.dialogs.chooseColour(c_.graph.curve(k).colour)) {
        c_.graph.setCurveColour(k, *colour);
    }
}

void SweepGraphTab::save() {
    sweep::SaveSweepResult(c_.dialogs, c_.table, c_.resultFolder, c_.fileTimes);
    // The focus returns to the tab after saving.
    setFocus();
}

// Returns an error text on failure and nothing on success.
std::optional<std::string> SweepGraphTab::saveChartImage(const std::filesystem::path& path) {
    return SaveChartPicture(*chartView_, path, QStringLiteral("Sweep Graph"));
}

void SweepGraphTab::saveGraph() {
    // The dialog offers BMP, PNG and SVG with bmp as the default extension. A failure to write the
    // picture is shown as a warning.
    const sweep::SaveRequest request{"Save Sweep Graph *.bmp", c_.resultFolder,
                                     "Bitmap (*.bmp);;PNG (*.png);;SVG (*.svg)", "bmp"};
    if (const std::optional<std::filesystem::path> path =
            sweep::AskSavePath(c_.dialogs, request, nullptr)) {
        if (const std::optional<std::string> error = saveChartImage(*path)) {
            c_.dialogs.warning(*error);
        }
    }
    setFocus();
}

}  // namespace kvx::app
