/*
 * Builds the List Meas tab: a row of controls above a result grid. Every user action goes to
 * list::ListRun, and the run's answers come back through the ListMeasView calls this tab
 * implements. The grid paints each cell with ListMeasDelegate, which takes its colours from the
 * model's verdict role or from the selection colour the run sets (red while running, aqua
 * otherwise). The view's own selection is off, so rows are selected only through selectRow. The
 * tab attaches itself to the run in its constructor and detaches in its destructor, so the run
 * must outlive it.
 */
#include "app/ListMeasTab.h"

#include "app/DutFields.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace kvx::app {

namespace {

// Heights in pixels of the heading row and of every result row; both header views are fixed, so
// neither size changes at run time.
constexpr int kHeadingHeight = 25;
constexpr int kRowHeight = 21;
constexpr int kSelectedColumns = 11;  // a result row is selected across columns 0 to 10
const QColor kLime(0x00, 0xFF, 0x00);
const QColor kAqua(0x00, 0xFF, 0xFF);
const QColor kRed(0xFF, 0x00, 0x00);

// The application's style with white grid lines.
class WhiteGridStyle final : public QProxyStyle {
  public:
    // Style hints are returned as ints, so the white colour goes back as its ARGB value; every
    // other hint is left to the wrapped style.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_Table_GridLineColor) return static_cast<int>(QColor(Qt::white).rgba());
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// Scales each side by its own factor and rounds to the nearest pixel; a width of 1110 times
// 1130/1110 gives exactly 1130.
QSize scaled(QSize size, double width, double height) {
    return {qRound(size.width() * width), qRound(size.height() * height)};
}

}  // namespace

// ---------------------------------------------------------------- delegate

void ListMeasDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    // Black with lime text is the default. A verdict colour wins over selection, so a verdict cell
    // keeps its colour even in a selected row, and a verdict other than Lime or Red paints black.
    // Only cells without a verdict show the selection colour.
    QColor background(Qt::black);
    QColor text = kLime;
    const QVariant verdict = index.data(list::ListResultModel::kVerdictColourRole);
    if (verdict.isValid()) {
        const auto colour = static_cast<list::VerdictColour>(verdict.toInt());
        background = colour == list::VerdictColour::Lime  ? kLime
                     : colour == list::VerdictColour::Red ? kRed
                                                          : QColor(Qt::black);
        text = Qt::black;
    } else if (option.state & QStyle::State_Selected) {
        background = selection_;
        text = Qt::black;
    }
    // The whole cell is filled before the text is drawn, so no style background shows through.
    // Bold is set on a copy, so option.font is left unchanged.
    painter->fillRect(option.rect, background);
    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(text);
    painter->drawText(option.rect, Qt::AlignCenter, index.data().toString());
}

// ---------------------------------------------------------------- grid

ListMeasGrid::ListMeasGrid(QWidget* parent) : QTableView(parent) {
    setObjectName("ListMeasGrid");
    verticalHeader()->hide();
    // Fixed mode with both the default and the minimum section size at kRowHeight keeps every row
    // the same height.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setFixedHeight(kHeadingHeight);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // NoSelection only stops the view from selecting on user input. Calls to selectionModel()
    // still select, and selectRow relies on this.
    setSelectionMode(QAbstractItemView::NoSelection);  // rows are selected by the run and by clicks
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    QFont cells = font();
    cells.setPointSize(8);
    setFont(cells);
    horizontalHeader()->setFont(cells);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::black);
    setPalette(colours);
    // setStyle does not take ownership, so the style is parented to the grid and is deleted with
    // it.
    auto* style = new WhiteGridStyle;
    style->setParent(this);
    setStyle(style);
}

void ListMeasGrid::selectRow(int row) {
    // A missing model or an out-of-range row, such as -1, is ignored. The run can therefore call
    // this before any results exist.
    if (model() == nullptr || row < 0 || row >= model()->rowCount()) return;
    const QModelIndex first = model()->index(row, 0);
    // Replaces any earlier selection with columns 0 to kSelectedColumns - 1 of the row. The
    // current index then moves with NoUpdate, so the selection just made stays as it is.
    selectionModel()->select(QItemSelection(first, model()->index(row, kSelectedColumns - 1)),
                             QItemSelectionModel::ClearAndSelect);
    selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    scrollTo(first);
}

void ListMeasGrid::mousePressEvent(QMouseEvent* event) {
    // A right press only records the held button and skips the base handler, so it neither selects
    // nor moves the current cell. The flag arms the O/C keys.
    if (event->button() == Qt::RightButton) {
        rightButtonHeld_ = true;
        return;
    }
    // The base handler is never called here, so a left click on a cell selects its row this way
    // and nothing else. Focus is taken so the grid receives the O and C keys.
    const QModelIndex clicked = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && clicked.isValid()) selectRow(clicked.row());
    setFocus();
}

void ListMeasGrid::mouseReleaseEvent(QMouseEvent* event) {
    // The release always reaches the base view, after the right-button flag is cleared.
    if (event->button() == Qt::RightButton) rightButtonHeld_ = false;
    QTableView::mouseReleaseEvent(event);
}

void ListMeasGrid::keyPressEvent(QKeyEvent* event) {
    // While the right button is held, O asks for the enlarged window and C for the normal one; any
    // other key is left to the table view.
    if (rightButtonHeld_ && (event->key() == Qt::Key_O || event->key() == Qt::Key_C)) {
        emit windowSizeRequested(event->key() == Qt::Key_O);
        return;
    }
    QTableView::keyPressEvent(event);
}

// ---------------------------------------------------------------- tab

ListMeasTab::ListMeasTab(list::ListRun& run, list::ListResultModel& results,
                         run::RunRecording& recording, std::string listResultFolder,
                         QWidget* parent)
    : QWidget(parent), run_(run), folder_(std::move(listResultFolder)) {
    setObjectName("ListMeasPan");
    // Click focus lets focusPanel move the focus onto the tab itself, away from the loop edit and
    // the grid.
    setFocusPolicy(Qt::ClickFocus);

    testMode_ = new QGroupBox("Test Mode", this);
    testMode_->setObjectName("TestModeGroup");
    testMode_->setGeometry(8, 2, 150, 48);
    auto* modes = new QButtonGroup(testMode_);
    const char* const names[] = {"Seq", "Step"};
    // Button id 0 is Seq and id 1 is Step; Seq starts checked, and a clicked id is mapped to the
    // run's test mode.
    for (int i = 0; i < 2; ++i) {
        auto* radio = new QRadioButton(names[i], testMode_);
        radio->setObjectName(QString("TestMode") + names[i] + "Radio");
        radio->setGeometry(10 + 70 * i, 20, 64, 22);
        radio->setChecked(i == 0);
        modes->addButton(radio, i);
    }
    connect(modes, &QButtonGroup::idClicked, this, [this](int id) {
        run_.setTestMode(id == 0 ? list::TestMode::Seq : list::TestMode::Step);
    });

    loopGroup_ = new QGroupBox("Loop", this);
    loopGroup_->setObjectName("LoopGroup");
    loopGroup_->setGeometry(166, 2, 90, 48);
    // Starts at "1" and accepts up to four digits, including empty text. Every change of text goes
    // to the run as it stands.
    loopEdit_ = new QLineEdit("1", loopGroup_);
    loopEdit_->setObjectName("MeasListSetupLoopEdit");
    loopEdit_->setAccessibleName("Loop");
    loopEdit_->setGeometry(10, 20, 70, 22);
    loopEdit_->setAlignment(Qt::AlignCenter);
    loopEdit_->setMaxLength(4);
    loopEdit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]{0,4}"), loopEdit_));
    connect(loopEdit_, &QLineEdit::textChanged, this,
            [this](const QString& text) { run_.setLoopText(text.toStdString()); });
    // Return reports the edit as finished with false; leaving the edit for another control reports
    // it with true.
    connect(loopEdit_, &QLineEdit::returnPressed, this, [this] { run_.loopEditDone(false); });
    // Listens to focus changes across the whole application. The destructor disconnects this,
    // because qApp outlives the tab.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Leaving for another control of this window: a message box is not one.
        if (old == loopEdit_ && now != nullptr && now->window() == window()) {
            run_.loopEditDone(true);
        }
    });

    // All buttons sit on one row at y 12, each at its own x and width.
    start_ = button("ListMeasStartBtn", "Start", 270, 90);
    terminate_ = button("ListMeasTerminateBtn", "Terminate", 366, 90);
    save_ = button("ListMeasResultSaveBtn", "Save", 480, 90);
    removeAll_ = button("ListMeasResultRemoveBtn", "Remove All", 576, 90);
    mainView_ = button("MeasDispBtn", "Main View ", 984, 110);
    dut_ = new DutFields(recording, QStringLiteral("ListMeas"), this);
    dut_->setGeometry(680, 16, 296, 22);
    // Start and Terminate are passed on as signals rather than to the run, so the window decides
    // how they run. Save uses the folder given at construction.
    connect(start_, &QPushButton::clicked, this, &ListMeasTab::startRequested);
    connect(terminate_, &QPushButton::clicked, this, &ListMeasTab::terminateRequested);
    connect(save_, &QPushButton::clicked, this, [this] { run_.saveResults(folder_); });
    connect(removeAll_, &QPushButton::clicked, this, [this] { run_.removeAllResults(); });
    connect(mainView_, &QPushButton::clicked, this, &ListMeasTab::mainViewRequested);

    grid_ = new ListMeasGrid(this);
    grid_->setModel(&results);
    delegate_ = new ListMeasDelegate(grid_);
    grid_->setItemDelegate(delegate_);
    // Widths come from the list module for each of its result columns.
    for (int c = 0; c < list::kResultColumnCount; ++c) {
        grid_->setColumnWidth(c, list::ResultColumnWidth(c));
    }
    connect(grid_, &ListMeasGrid::windowSizeRequested, this, &ListMeasTab::resizeWindow);

    // The view is attached only after every widget exists, so any call from the run finds the tab
    // fully built.
    run_.attachView(static_cast<list::ListMeasView*>(this));
}

ListMeasTab::~ListMeasTab() {
    // Detaching first means the run can no longer call into a half-destroyed tab.
    run_.attachView(nullptr);
    disconnect(qApp, nullptr, this, nullptr);
}

QPushButton* ListMeasTab::button(const char* name, const char* caption, int x, int width) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setGeometry(x, 12, width, 30);
    return b;
}

void ListMeasTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The grid fills the tab below the 56-pixel control strip, with a 4-pixel margin on each side.
    grid_->setGeometry(4, 56, width() - 8, height() - 60);
}

// The main window's panel and tab widget are found by object name; if either is missing, nothing
// changes.
void ListMeasTab::resizeWindow(bool enlarged) {
    QWidget* frame = window();
    auto* panel = frame->findChild<QWidget*>("LCRPanel");
    auto* pages = frame->findChild<QWidget*>("LCRPag");
    if (panel == nullptr || pages == nullptr) return;
    QSize windowSize;
    QSize panelSize;
    if (enlarged) {
        // Only the first enlarge stores the normal sizes. A repeated O scales from those stored
        // sizes again, so the window never grows past one step.
        if (!normal_) normal_ = Sizes{frame->size(), panel->size()};
        // 1110 x 610 with a panel of 1102 x 532 become 1130 x 860 and 1120 x 800.
        windowSize = scaled(normal_->window, 1130.0 / 1110.0, 860.0 / 610.0);
        panelSize = scaled(normal_->panel, 1120.0 / 1102.0, 800.0 / 532.0);
    } else {
        // C without an earlier O does nothing. After a restore the sizes are forgotten, so the
        // next O records them afresh.
        if (!normal_) return;
        windowSize = normal_->window;
        panelSize = normal_->panel;
        normal_.reset();
    }
    // Fixed sizes pin both the panel and the window, so the user cannot resize them by hand.
    panel->setFixedSize(panelSize);
    pages->resize(panelSize);
    frame->setFixedSize(windowSize);
}

void ListMeasTab::showPanelState(const list::ListPanelControls& controls) {
    for (QWidget* w : std::initializer_list<QWidget*>{testMode_, loopGroup_, mainView_, save_,
                                                      removeAll_, dut_}) {
        // One flag enables or disables all settings controls together; Start and Terminate each
        // follow their own flag.
        w->setEnabled(controls.settingsEnabled);
    }
    start_->setEnabled(controls.startEnabled);
    terminate_->setEnabled(controls.terminateEnabled);
    emit otherPanelsEnabledChanged(controls.otherPanelsEnabled);
}

void ListMeasTab::setRunColours(bool running) {
    // Changing the delegate's colour raises no model signal, so the viewport is repainted directly
    // to show it.
    delegate_->setSelectionColour(running ? kRed : kAqua);
    grid_->viewport()->update();
}

void ListMeasTab::selectResultRow(int row) { grid_->selectRow(row); }

void ListMeasTab::setLoopText(const std::string& text) {
    loopEdit_->setText(QString::fromStdString(text));
}

void ListMeasTab::focusLoopEdit() { loopEdit_->setFocus(); }

void ListMeasTab::focusGrid() { grid_->setFocus(); }

void ListMeasTab::focusPanel() { setFocus(); }

}  // namespace kvx::app
