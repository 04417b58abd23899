/*
 * A separate top-level window for searching recorded runs and browsing them. All data lives in a
 * run::HistoryBrowser member, which owns the grid models. The filter group's controls are read
 * into HistoryFilterFields, and find passes these to the browser, then refreshes the labels and
 * selects the first run. Opening a run fills the rows grid and switches its delegate, style sheet
 * and column widths between the list look and the sweep look. The Yield tab is recomputed only
 * while it is the current page. Export hands the browser the selected run rows in ascending order.
 */
#include "app/HistoryWindow.h"

#include "app/ListMeasTab.h"
#include "list/ListResults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace kvx::app {

namespace {

// The runs' verdict cells in the colours of the list grid's verdicts, also
// in a selected row.
class VerdictCellDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // With no verdict colour, or with Black, the cell is painted normally. Lime fills the whole
    // cell bright green, and any other value fills it red. The fill also covers the selection
    // highlight, which is why a selected row keeps its verdict colour. The text is drawn black and
    // centred.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QVariant colour = index.data(list::ListResultModel::kVerdictColourRole);
        const auto verdict = static_cast<list::VerdictColour>(colour.toInt());
        if (!colour.isValid() || verdict == list::VerdictColour::Black) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->fillRect(option.rect, verdict == list::VerdictColour::Lime
                                           ? QColor(0x00, 0xFF, 0x00)
                                           : QColor(0xFF, 0x00, 0x00));
        painter->setPen(Qt::black);
        painter->drawText(option.rect, Qt::AlignCenter, index.data().toString());
    }
};

// Every grid is read-only, selects whole rows, hides the row header and uses fixed 21-pixel rows
// without word wrap.
QTableView* Grid(const char* name, QAbstractItemModel& model, QWidget* parent) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setModel(&model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(21);
    grid->setWordWrap(false);
    return grid;
}

QComboBox* Choices(const char* name, const QStringList& items, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    return box;
}

// The buddy lets a mnemonic in the label's text move focus to the field it names.
QLabel* Caption(const QString& text, const char* name, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(buddy);
    return label;
}

}  // namespace

// Qt::Window makes this a top-level window of its own, even though it has a parent.
HistoryWindow::HistoryWindow(run::RunRecording& recording, seams::Dialogs& dialogs,
                             std::string exportFolder, QWidget* parent)
    : QWidget(parent, Qt::Window), browser_(recording, dialogs, std::move(exportFolder)) {
    setObjectName(QStringLiteral("HistoryForm"));
    setWindowTitle(QStringLiteral("History"));
    auto* column = new QVBoxLayout(this);
    // Today by the clock the runs are stamped with.
    column->addWidget(buildFilter(QDateTime::fromMSecsSinceEpoch(recording.utcNowMs()).date()));

    source_ = new QLabel(this);
    source_->setObjectName(QStringLiteral("HistorySourceLab"));
    source_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(source_);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("HistorySplit"));
    runs_ = Grid("HistoryRunsGrid", browser_.runs(), split);
    runs_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    runs_->setItemDelegateForColumn(run::RunListModel::kVerdictColumn,
                                    new VerdictCellDelegate(runs_));
    // The loop reads runWidths[c] for each model column, so kColumnCount must stay at 12 or fewer.
    const int runWidths[] = {140, 50, 80, 60, 120, 70, 170, 55, 55, 90, 90, 80};
    for (int c = 0; c < run::RunListModel::kColumnCount; ++c)
        runs_->setColumnWidth(c, runWidths[c]);
    split->addWidget(runs_);

    pages_ = new QTabWidget(split);
    pages_->setObjectName(QStringLiteral("HistoryPages"));
    auto* runPage = new QWidget(pages_);
    runPage->setObjectName(QStringLiteral("HistoryRunSheet"));
    auto* runColumn = new QVBoxLayout(runPage);
    runLabel_ = new QLabel(QStringLiteral("Open a run to see its rows."), runPage);
    runLabel_->setObjectName(QStringLiteral("HistoryRunLab"));
    runLabel_->setWordWrap(true);
    runLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    runColumn->addWidget(runLabel_);
    rows_ = Grid("HistoryRowsGrid", browser_.rows(), runPage);
    rows_->setSelectionMode(QAbstractItemView::NoSelection);
    // Both delegates are children of rows_, so they live as long as the grid; openSelectedRun
    // swaps between them.
    listLook_ = new ListMeasDelegate(rows_);
    sweepLook_ = new QStyledItemDelegate(rows_);
    runColumn->addWidget(rows_, 1);
    pages_->addTab(runPage, QStringLiteral("Run"));
    yield_ = Grid("HistoryYieldGrid", browser_.yield(), pages_);
    yield_->setSelectionMode(QAbstractItemView::NoSelection);
    yield_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    pages_->addTab(yield_, QStringLiteral("Yield"));
    split->addWidget(pages_);
    // Index 1 is the Yield tab. The yield is computed when that tab is shown, and find recomputes
    // it if the tab is already showing.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1) browser_.showYield();
    });
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    column->addWidget(split, 1);

    auto* bottom = new QHBoxLayout;
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("HistoryCountLab"));
    bottom->addWidget(count_, 1);
    auto* open = new QPushButton(QStringLiteral("Open Run"), this);
    open->setObjectName(QStringLiteral("HistoryOpenBtn"));
    auto* exportCsv = new QPushButton(QStringLiteral("Export CSV"), this);
    exportCsv->setObjectName(QStringLiteral("HistoryExportBtn"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("HistoryCloseBtn"));
    for (QPushButton* button : {open, exportCsv, close}) bottom->addWidget(button);
    column->addLayout(bottom);

    connect(open, &QPushButton::clicked, this, &HistoryWindow::openSelectedRun);
    connect(runs_, &QTableView::doubleClicked, this, &HistoryWindow::openSelectedRun);
    connect(exportCsv, &QPushButton::clicked, this, &HistoryWindow::exportSelected);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    resize(1100, 700);
}

QWidget* HistoryWindow::buildFilter(const QDate& today) {
    auto* box = new QGroupBox(QStringLiteral("Find"), this);
    box->setObjectName(QStringLiteral("HistoryFilterGroup"));
    auto* grid = new QGridLayout(box);
    // Each date edit starts disabled and is enabled only while its check box is ticked.
    // filterFields also ignores the date of an unticked box.
    const auto dateField = [box](const char* checkName, const char* dateName, const QString& text,
                                 const QDate& date, QCheckBox*& check, QDateEdit*& edit) {
        check = new QCheckBox(text, box);
        check->setObjectName(QString::fromLatin1(checkName));
        edit = new QDateEdit(date, box);
        edit->setObjectName(QString::fromLatin1(dateName));
        edit->setAccessibleName(text);
        edit->setCalendarPopup(true);
        edit->setMinimumWidth(112);
        edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        edit->setEnabled(false);
        connect(check, &QCheckBox::toggled, edit, &QWidget::setEnabled);
    };
    // From defaults to 30 days before today, and To defaults to today.
    dateField("HistoryFromCheck", "HistoryFromDate", QStringLiteral("From"), today.addDays(-30),
              fromCheck_, fromDate_);
    dateField("HistoryToCheck", "HistoryToDate", QStringLiteral("To"), today, toCheck_, toDate_);
    kind_ = Choices("HistoryKindBox", run::KindChoices(), box);
    status_ = Choices("HistoryStatusBox", run::StatusChoices(), box);
    verdict_ = Choices("HistoryVerdictBox", run::VerdictChoices(), box);
    serial_ = new QLineEdit(box);
    serial_->setObjectName(QStringLiteral("HistorySerialEdit"));
    serial_->setPlaceholderText(QStringLiteral("contains"));
    station_ = new QLineEdit(box);
    station_->setObjectName(QStringLiteral("HistoryStationEdit"));
    auto* findButton = new QPushButton(QStringLiteral("Find"), box);
    findButton->setObjectName(QStringLiteral("HistoryFindBtn"));
    findButton->setDefault(true);

    grid->addWidget(fromCheck_, 0, 0);
    grid->addWidget(fromDate_, 0, 1);
    grid->addWidget(toCheck_, 0, 2);
    grid->addWidget(toDate_, 0, 3);
    grid->addWidget(Caption(QStringLiteral("Kind"), "HistoryKindLab", kind_, box), 0, 4);
    grid->addWidget(kind_, 0, 5);
    grid->addWidget(Caption(QStringLiteral("Status"), "HistoryStatusLab", status_, box), 0, 6);
    grid->addWidget(status_, 0, 7);
    grid->addWidget(Caption(QStringLiteral("Verdict"), "HistoryVerdictLab", verdict_, box), 0, 8);
    grid->addWidget(verdict_, 0, 9);
    grid->addWidget(Caption(QStringLiteral("DUT Serial"), "HistorySerialLab", serial_, box), 1, 0);
    grid->addWidget(serial_, 1, 1, 1, 3);
    grid->addWidget(Caption(QStringLiteral("Station"), "HistoryStationLab", station_, box), 1, 4);
    grid->addWidget(station_, 1, 5, 1, 3);
    grid->addWidget(findButton, 1, 9);
    // The empty stretching column 10 keeps the filter fields packed to the left.
    grid->setColumnStretch(10, 1);

    connect(findButton, &QPushButton::clicked, this, &HistoryWindow::find);
    connect(serial_, &QLineEdit::returnPressed, this, &HistoryWindow::find);
    connect(station_, &QLineEdit::returnPressed, this, &HistoryWindow::find);
    // activated fires only when the user picks an item, so filling the boxes above does not start
    // a search.
    for (QComboBox* choice : {kind_, status_, verdict_}) {
        connect(choice, &QComboBox::activated, this, &HistoryWindow::find);
    }
    return box;
}

// The combo boxes pass their index, not their text. An unticked date leaves from or to at the
// struct's default.
run::HistoryFilterFields HistoryWindow::filterFields() const {
    run::HistoryFilterFields fields;
    if (fromCheck_->isChecked()) fields.from = fromDate_->date();
    if (toCheck_->isChecked()) fields.to = toDate_->date();
    fields.kind = kind_->currentIndex();
    fields.serialContains = serial_->text();
    fields.status = status_->currentIndex();
    fields.verdict = verdict_->currentIndex();
    fields.station = station_->text();
    return fields;
}

// The browser searches first, so the source and count labels describe the new result. The
// opened-run label goes back to its prompt. Selecting row 0 gives Open Run a current row straight
// away.
void HistoryWindow::find() {
    browser_.find(filterFields());
    source_->setText(QStringLiteral("Runs recorded in ") + browser_.source());
    count_->setText(browser_.status());
    runLabel_->setText(QStringLiteral("Open a run to see its rows."));
    if (pages_->currentIndex() == 1) browser_.showYield();
    if (browser_.runs().rowCount() > 0) runs_->selectRow(0);
}

void HistoryWindow::openSelectedRun() {
    // Only the current row is opened. With several rows selected, the one holding the focus wins,
    // and nothing opens without a current row.
    const QModelIndex current = runs_->currentIndex();
    if (!current.isValid()) return;
    browser_.openRun(current.row());
    runLabel_->setText(browser_.openedRun());
    // A list run in the look of the List Meas grid, a sweep in the sweep grid's.
    const bool list = browser_.rows().listRun();
    rows_->setItemDelegate(list ? static_cast<QStyledItemDelegate*>(listLook_) : sweepLook_);
    rows_->setStyleSheet(list ? QStringLiteral("QTableView { background-color: black; "
                                               "gridline-color: white; }")
                              : QString());
    for (int c = 0; c < browser_.rows().columnCount(); ++c) {
        // List runs take their widths from the List Meas column table. Sweep runs give the first
        // four columns 96 pixels and the rest 130.
        rows_->setColumnWidth(c, list ? list::ResultColumnWidth(c) : (c < 4 ? 96 : 130));
    }
    // Switches back to the Run tab, so opening a run from the Yield tab shows its rows.
    pages_->setCurrentIndex(0);
}

// selectedRows returns one index per fully selected row, in the order they were selected. Sorting
// makes the export follow grid order. With no selection, an empty list is passed on.
void HistoryWindow::exportSelected() {
    std::vector<int> rows;
    for (const QModelIndex& index : runs_->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    std::sort(rows.begin(), rows.end());
    browser_.exportCsv(rows);
}

}  // namespace kvx::app
