/*
 * Builds the List Setup tab: an editable step table under a two-line custom header, a row of file
 * and step buttons, and hidden panels for a step's nominal value, for copying steps and for
 * generating a sweep. Every change goes through list::ListSetupEditor. The delegate passes on
 * typed text, drop-down picks and Enter; the grid passes on Insert, Delete, F2, F3, cell moves and
 * loss of focus. The tab implements the editor's view calls that show or hide the panels and move
 * the focus. The editor gets this view first in the constructor and loses it last in the
 * destructor, after the widgets that may still reach it are gone.
 */
#include "app/ListSetupTab.h"

#include "app/ListSweepPanel.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace kvx::app {

namespace {

using list::ListColumn;

// One fixed pixel width per model column, indexed by column number; the array size ties it to
// list::kListColumnCount.
constexpr int kColumnWidths[list::kListColumnCount] = {32, 80, 70, 50, 70, 49, 70, 49, 57,
                                                       42, 60, 60, 57, 42, 60, 60, 70, 70};
constexpr int kHeadingHeight = 28;
constexpr int kRowHeight = 21;
const QColor kLime(0x00, 0xFF, 0x00);
const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);
const QColor kSelection(0x00, 0x00, 0x80);
// A dynamic property set on a drop-down when the user picks an item. setModelData reads and clears
// it, so only a real pick changes the cell.
constexpr const char* kPickedProperty = "kvxPicked";

// Two-line captions over the heading cells that have no heading text.
struct Caption {
    // Column indices of the first and last cell under the caption; top is drawn across both.
    int first;
    int last;
    const char* top;
    const char* bottom[2];  // one text over the group, or one per column
};
// Only Primary and Second give one bottom text per column; the others give a single text over
// their pair.
constexpr Caption kCaptions[] = {
    {2, 3, "Frequency", {"  Type        Value", nullptr}},
    {4, 5, "Level", {" Type         Value", nullptr}},
    {6, 7, "Limit", {" Type         Mode", nullptr}},
    {10, 11, "Primary", {"Lower", "Upper"}},
    {14, 15, "Second", {"Lower", "Upper"}},
};

// Counts the ancestor itself as inside. A null widget is never inside.
bool isInside(const QWidget* widget, const QWidget* ancestor) {
    return widget == ancestor || (widget != nullptr && ancestor->isAncestorOf(widget));
}

// The focus went to another control of the same window (not a popup, not a message box).
bool movedWithinWindow(const QWidget* from, const QWidget* now) {
    // Both widgets must exist, so losing focus to another application or to nothing does not
    // count.
    return now != nullptr && from != nullptr && now->window() == from->window();
}

QString q(const std::string& text) { return QString::fromStdString(text); }

// The application's style with sky-blue grid lines.
class GridLineStyle final : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        // Sky-blue lines, given as the colour's ARGB value because style hints are ints.
        if (hint == SH_Table_GridLineColor) return static_cast<int>(kSkyBlue.rgba());
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

}  // namespace

// ---------------------------------------------------------------- header

ListSetupHeader::ListSetupHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setObjectName("ListSetupGridHeader");
    setSectionResizeMode(QHeaderView::Fixed);
    setFixedHeight(kHeadingHeight);
    setHighlightSections(false);
    setSectionsClickable(false);
}

void ListSetupHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // Each section gets a money-green fill, a sky-blue border and centred black heading text. The
    // painter is saved and restored so the base view's painter state is untouched.
    painter->save();
    painter->fillRect(rect, kMoneyGreen);
    painter->setPen(kSkyBlue);
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->setPen(Qt::black);
    painter->drawText(rect, Qt::AlignCenter,
                      model()->headerData(logicalIndex, Qt::Horizontal).toString());
    painter->restore();
}

void ListSetupHeader::paintEvent(QPaintEvent* event) {
    // The base view paints its sections first, and the captions are then drawn over the sections
    // of the columns they span.
    QHeaderView::paintEvent(event);
    QPainter painter(viewport());
    painter.setPen(Qt::black);
    // The header is split at half its height: the caption's top text goes in the upper half, its
    // bottom texts in the lower. With the 28-pixel header, half is 14.
    const int half = height() / 2;
    for (const Caption& caption : kCaptions) {
        const int left = sectionViewportPosition(caption.first);
        const int right = sectionViewportPosition(caption.last) + sectionSize(caption.last);
        // One caption over both cells: no line through its upper half.
        painter.fillRect(QRect(left + 1, 1, right - left - 2, half - 1), kMoneyGreen);
        painter.drawText(QRect(left, 0, right - left, half + 1), Qt::AlignCenter, caption.top);
        // With no second text, one left-aligned string spans the whole pair; its spaces place the
        // words over the two columns.
        if (caption.bottom[1] == nullptr) {
            painter.drawText(QRect(left, half, right - left, height() - half),
                             Qt::AlignLeft | Qt::AlignVCenter, caption.bottom[0]);
            continue;
        }
        // Otherwise each of the pair's two columns gets its own centred text, such as Lower over
        // column 10 and Upper over column 11.
        for (int i = 0; i < 2; ++i) {
            const int section = caption.first + i;
            painter.drawText(QRect(sectionViewportPosition(section), half, sectionSize(section),
                                   height() - half),
                             Qt::AlignCenter, caption.bottom[i]);
        }
    }
}

// ---------------------------------------------------------------- delegate

ListSetupDelegate::ListSetupDelegate(list::ListSetupEditor& editor, QObject* parent)
    : QStyledItemDelegate(parent), editor_(editor) {}

void ListSetupDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    // Columns 8 to 15 are drawn in red and all others in lime. Selected cells sit on navy, the
    // rest on black, and the focused cell gets a dotted lime frame.
    const bool limit = index.column() >= 8 && index.column() <= 15;
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, selected ? kSelection : QColor(Qt::black));
    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(limit ? QColor(Qt::red) : kLime);
    painter->drawText(option.rect, Qt::AlignCenter, index.data().toString());
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(kLime, 1, Qt::DotLine));
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
}

QWidget* ListSetupDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex& index) const {
    const list::ListColumn column = list::columnAt(index.column());
    const int row = index.row();
    // Drop-down columns get a combo box listing the items valid for that row's step. All other
    // columns get a line edit that takes an optional minus sign, digits and one decimal point.
    if (list::IsDropDownColumn(column)) {
        auto* box = new QComboBox(parent);
        box->setObjectName("ListSetupGridBox");
        box->setEditable(false);
        // Relies on the grid's model being the ListSetupModel that buildGrid installs.
        const auto& model = static_cast<const list::ListSetupModel&>(*index.model());
        for (const std::string& item : list::DropDownItems(model.table().step(row), column)) {
            box->addItem(q(item));
        }
        // A pick marks the box, commits it and closes it at once, so a single choice ends the
        // edit.
        connect(box, &QComboBox::activated, this, [this, box] {
            box->setProperty(kPickedProperty, true);
            emit const_cast<ListSetupDelegate*>(this)->commitData(box);
            emit const_cast<ListSetupDelegate*>(this)->closeEditor(box);
        });
        // The list opens on the next turn of the event loop, once the view has placed and shown
        // the editor.
        QTimer::singleShot(0, box, [box] { box->showPopup(); });
        return box;
    }
    auto* edit = new QLineEdit(parent);
    edit->setObjectName("ListSetupGridEdit");
    edit->setAlignment(Qt::AlignCenter);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression("-?[0-9]*\\.?[0-9]*"), edit));
    // Only user typing (textEdited, not setText) is reported, with the row and column fixed when
    // the editor was made.
    connect(edit, &QLineEdit::textEdited, this,
            [this, row, column] { editor_.typed(row, column); });
    // The delegate filters the line edit's keys so that it handles Enter itself.
    edit->installEventFilter(const_cast<ListSetupDelegate*>(this));
    return edit;
}

void ListSetupDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // findText gives -1 for a text not in the list, which leaves no item current.
        box->setCurrentIndex(box->findText(text));
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && !edit->isModified()) {
        edit->setText(text);
    }
}

void ListSetupDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // Only a pick changes the cell; leaving an unpicked list changes nothing.
        if (box->property(kPickedProperty).toBool()) {
            box->setProperty(kPickedProperty, false);
            // A picked item goes to the editor rather than through the model's setData.
            editor_.pick(index.row(), list::columnAt(index.column()),
                         box->currentText().toStdString());
        }
        return;
    }
    // An untouched line edit writes nothing; typed text goes through the model's setData.
    if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && edit->isModified()) {
        model->setData(index, edit->text());
    }
}

bool ListSetupDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(object);
    if (edit != nullptr && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter commits and closes the editor, then runs onEnter so the grid advances as it would
        // for Enter without an editor. Returning true keeps the key from the base delegate.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit commitData(edit);
            emit closeEditor(edit);
            if (onEnter) onEnter();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// ---------------------------------------------------------------- grid

ListSetupGrid::ListSetupGrid(list::ListSetupEditor& editor, QWidget* parent)
    : QTableView(parent), editor_(editor) {
    setObjectName("ListSetupGrid");
    setHorizontalHeader(new ListSetupHeader(this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    // Contiguous selection allows a block of cells to be selected as one range.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    // F2 belongs to "Add Step".
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::AnyKeyPressed);
    // Tab and Backtab move between cells instead of leaving the grid.
    setTabKeyNavigation(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    QFont cells = font();
    cells.setPointSize(8);  // the fixed column widths hold the cell texts at this size
    setFont(cells);
    horizontalHeader()->setFont(cells);
    // Colours by palette and style hint: a style sheet would slow every cell's painting.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::black);
    setPalette(colours);
    auto* style = new GridLineStyle;
    style->setParent(this);
    setStyle(style);
    // Focus changes across the application tell the grid when the focus leaves it and its editors.
    connect(qApp, &QApplication::focusChanged, this, &ListSetupGrid::focusChanged);
    // A single-shot timer delays a click-to-edit by the double-click interval, as edit explains.
    clickEdit_ = new QTimer(this);
    clickEdit_->setSingleShot(true);
    // The one-argument edit reaches the override with a trigger other than SelectedClicked, so the
    // base view opens the editor on whatever cell is current by then.
    connect(clickEdit_, &QTimer::timeout, this, [this] { edit(currentIndex()); });
}

ListSetupGrid::~ListSetupGrid() {
    // The focus moves while the widget goes; this grid no longer follows it.
    disconnect(qApp, nullptr, this, nullptr);
}

void ListSetupGrid::enterPressed() {
    const QModelIndex current = currentIndex();
    // Without a current cell Enter does nothing. An empty answer from the editor leaves the
    // current cell where it is.
    if (!current.isValid()) return;
    if (const std::optional<list::GridCell> next =
            editor_.enterAndAdvance({current.row(), list::columnAt(current.column())})) {
        setCurrentIndex(model()->index(next->row, static_cast<int>(next->column)));
    }
}

bool ListSetupGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // The view's own wait for a double click would refuse the keys typed
    // meanwhile; this one gives way to them.
    if (trigger == SelectedClicked) {
        // A click is refused when click-editing is off or an editor is already open. Returning
        // true otherwise tells the view the click was handled.
        if (!(editTriggers() & SelectedClicked) || state() == EditingState) return false;
        clickEdit_->start(QApplication::doubleClickInterval());
        return true;
    }
    // A double click or a key press cancels any pending click-edit, so only one editor opens.
    clickEdit_->stop();
    return QTableView::edit(index, trigger, event);
}

void ListSetupGrid::keyPressEvent(QKeyEvent* event) {
    // Row 0 stands in when no cell is current, so Insert and Delete still reach the editor.
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    switch (event->key()) {
        // These keys go to the editor alone and never reach the table view.
        case Qt::Key_Insert:
            editor_.insertKey(row);
            return;
        case Qt::Key_Delete:
            editor_.deleteKey(row);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            enterPressed();
            return;
        case Qt::Key_F2:
            editor_.addStepKey();
            return;
        case Qt::Key_F3:
            editor_.copyKey();
            return;
        default:
            QTableView::keyPressEvent(event);
    }
}

void ListSetupGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);  // commits an open editor first
    // The guard stops a nested validation when the current cell changes while the editor is
    // already validating.
    if (!editor_.validating()) editor_.ValidateStepCell();
}

void ListSetupGrid::focusChanged(QWidget* old, QWidget* now) {
    // Acts only when the focus goes from the grid or one of its editors to another widget of the
    // same window; popups and message boxes do not count.
    if (!isInside(old, this) || isInside(now, this) || !movedWithinWindow(old, now)) return;
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return;
    editor_.gridFocusLost(current.row(), list::columnAt(current.column()));
}

// ---------------------------------------------------------------- tab

ListSetupTab::ListSetupTab(list::ListSetupEditor& editor, list::ListSweepGenerator& sweepGenerator,
                           QWidget* parent)
    : QWidget(parent), editor_(&editor), sweepGenerator_(&sweepGenerator) {
    setObjectName("ListSetupPan");
    setFocusPolicy(Qt::ClickFocus);
    // The view is set before any widget exists, so the editor can reach the tab as soon as the
    // widgets are built.
    editor_->setView(this);

    connect(button("ListSetupOpenBtn", "Open", 8, 90), &QPushButton::clicked, this,
            [this] { editor_->openFile(); });
    connect(button("ListSetupSaveBtn", "Save", 104, 90), &QPushButton::clicked, this,
            [this] { editor_->saveFile(); });
    connect(button("ListSetupNewBtn", "New", 200, 90), &QPushButton::clicked, this,
            [this] { editor_->newTable(); });
    connect(button("SetSweepBtn", "Set Sweep", 296, 90), &QPushButton::clicked, this, [this] {
        // Set Sweep opens the sweep panel only when the generator agrees. The grid and all buttons
        // stay locked until the panel reports that it closed.
        if (!sweepGenerator_->SetSweepBtnClick()) return;
        setLocked(true);
        sweepPanel_->showPanel();
    });
    connect(button("ListSetupInsertBtn", "Add Step", 392, 90), &QPushButton::clicked, this,
            [this] { editor_->addStepButton(); });
    connect(button("ListSetupCopyBtn", "Copy Step", 488, 90), &QPushButton::clicked, this,
            [this] { editor_->copyStepButton(); });
    connect(button("ListSetupMeasDispBtn", "Main View ", 984, 110), &QPushButton::clicked, this,
            &ListSetupTab::mainViewRequested);

    buildGrid();
    buildNominalPanel();
    buildCopyPanel();
    buildSweepPanel();
}

ListSetupTab::~ListSetupTab() {
    // Nothing may reach the editor while the widgets go.
    disconnect(qApp, nullptr, this, nullptr);
    // The sweep panel and the grid's group box are deleted while the editor still has this view.
    // Focus leaving their fields can then still be checked against a live view.
    delete sweepPanel_;  // its edits check their fields as the focus leaves them
    delete group_;
    // Detaching last ensures nothing later calls into the destroyed tab.
    editor_->setView(nullptr);
}

QPushButton* ListSetupTab::button(const char* name, const char* caption, int x, int width) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setGeometry(x, 8, width, 30);
    // Every top button is recorded so that setLocked can disable them all.
    lockedButtons_.push_back(b);
    return b;
}

void ListSetupTab::buildGrid() {
    group_ = new QGroupBox(this);
    group_->setObjectName("ListSetupGroup");
    group_->setGeometry(4, 44, 1090, 460);
    // The grid sits inside the group box, so disabling the group in setLocked disables the grid
    // too.
    grid_ = new ListSetupGrid(*editor_, group_);
    grid_->setGeometry(6, 8, 1078, 446);
    grid_->setModel(&editor_->model());
    auto* delegate = new ListSetupDelegate(*editor_, grid_);
    // Enter inside an open line edit advances the same way as Enter on the grid.
    delegate->onEnter = [this] { grid_->enterPressed(); };
    grid_->setItemDelegate(delegate);
    for (int c = 0; c < list::kListColumnCount; ++c) grid_->setColumnWidth(c, kColumnWidths[c]);
    // Editing starts on row 0, column 1.
    grid_->setCurrentIndex(editor_->model().index(0, 1));
}

void ListSetupTab::buildNominalPanel() {
    nominalPanel_ = new QFrame(this);
    nominalPanel_->setObjectName("SetNominalPan");
    nominalPanel_->setFrameShape(QFrame::Panel);
    nominalPanel_->setFrameShadow(QFrame::Raised);
    nominalPanel_->setAutoFillBackground(true);
    nominalPanel_->setGeometry(330, 150, 440, 150);

    auto* title = new QLabel("Set Mon1 / Mon2  REL and  ABS Nominal", nominalPanel_);
    title->setGeometry(10, 8, 420, 22);
    title->setAlignment(Qt::AlignCenter);
    nominalStep_ = new QLabel(nominalPanel_);
    nominalStep_->setObjectName("ListSetupNomSetpLab");
    nominalStep_->setGeometry(10, 50, 60, 24);
    auto* nominalLabel = new QLabel("Nominal", nominalPanel_);
    nominalLabel->setGeometry(76, 34, 160, 16);
    nominalEdit_ = new QLineEdit(nominalPanel_);
    nominalEdit_->setObjectName("ListSetupStepNomEdit");
    nominalEdit_->setGeometry(76, 50, 160, 24);
    nominalLabel->setBuddy(nominalEdit_);
    // The key filter is parented to the edit and is deleted with it.
    nominalEdit_->installEventFilter(new NominalKeyFilter(nominalEdit_));
    auto* unitLabel = new QLabel("Unit", nominalPanel_);
    unitLabel->setGeometry(250, 34, 100, 16);
    nominalUnit_ = new QComboBox(nominalPanel_);
    nominalUnit_->setObjectName("ListSetupStepNomUnitBox");
    nominalUnit_->setGeometry(250, 50, 100, 24);
    unitLabel->setBuddy(nominalUnit_);
    auto* ok = new QPushButton("Ok", nominalPanel_);
    ok->setObjectName("ListSetupNomOkBtn");
    ok->setGeometry(120, 100, 90, 30);
    nominalCancel_ = new QPushButton("Cancel", nominalPanel_);
    nominalCancel_->setObjectName("ListSetupNomCancelBtn");
    nominalCancel_->setGeometry(230, 100, 90, 30);
    // Cancel discards the typed nominal, so clicking it must not check it first.
    nominalCancel_->setFocusPolicy(Qt::NoFocus);

    // Return finishes the nominal with the typed text and the chosen unit index.
    connect(nominalEdit_, &QLineEdit::returnPressed, this, [this] {
        editor_->nominalEditDone(nominalEdit_->text().toStdString(), nominalUnit_->currentIndex());
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Leaving the edit for another control of this window finishes the nominal too, but only
        // while the panel is shown.
        if (old == nominalEdit_ && nominalPanel_->isVisible() && movedWithinWindow(old, now)) {
            editor_->nominalEditDone(nominalEdit_->text().toStdString(),
                                     nominalUnit_->currentIndex());
        }
    });
    connect(ok, &QPushButton::clicked, this, [this] {
        editor_->nominalOk(nominalEdit_->text().toStdString(), nominalUnit_->currentIndex());
    });
    connect(nominalCancel_, &QPushButton::clicked, this, [this] { editor_->nominalCancel(); });
    nominalPanel_->hide();
}

void ListSetupTab::buildCopyPanel() {
    copyPanel_ = new QFrame(this);
    copyPanel_->setObjectName("CopyStepPanel");
    copyPanel_->setFrameShape(QFrame::Panel);
    copyPanel_->setFrameShadow(QFrame::Raised);
    copyPanel_->setAutoFillBackground(true);
    copyPanel_->setGeometry(380, 140, 340, 170);

    auto* title = new QLabel("Copy List Step", copyPanel_);
    title->setGeometry(10, 8, 320, 22);
    title->setAlignment(Qt::AlignCenter);
    // One validator of up to four digits, shared by all three edits and parented to the panel.
    auto* validator = new QRegularExpressionValidator(QRegularExpression("[0-9]{0,4}"), copyPanel_);
    // Binds each edit to its member pointer; the edits are placed 106 pixels apart, starting at x
    // 14.
    const struct {
        const char* name;
        const char* caption;
        QLineEdit** edit;
    } edits[] = {{"CopyStart", "Start Step", &copyStart_},
                 {"CopyEnd", "End Step", &copyEnd_},
                 {"CopyDes", "Destination", &copyDestination_}};
    int x = 14;
    for (const auto& e : edits) {
        auto* label = new QLabel(e.caption, copyPanel_);
        label->setGeometry(x, 40, 100, 18);
        auto* edit = new QLineEdit("1", copyPanel_);
        edit->setObjectName(e.name);
        edit->setValidator(validator);
        edit->setGeometry(x, 60, 96, 24);
        label->setBuddy(edit);
        *e.edit = edit;
        x += 106;
    }
    auto* ok = new QPushButton("Ok", copyPanel_);
    ok->setObjectName("CopyOkBtn");
    ok->setGeometry(70, 116, 90, 30);
    auto* cancel = new QPushButton("Cancel", copyPanel_);
    cancel->setObjectName("CopyCancelBtn");
    cancel->setGeometry(180, 116, 90, 30);
    connect(ok, &QPushButton::clicked, this, [this] {
        // The three texts go to the editor unparsed; empty text is possible, since the validator
        // allows zero digits.
        editor_->copyOk(copyStart_->text().toStdString(), copyEnd_->text().toStdString(),
                        copyDestination_->text().toStdString());
    });
    connect(cancel, &QPushButton::clicked, this, [this] { editor_->copyCancel(); });
    copyPanel_->hide();
}

void ListSetupTab::buildSweepPanel() {
    sweepPanel_ = new ListSweepPanel(*sweepGenerator_, this);
    // The closed signal gives the first added row, or a negative number when none was added. The
    // tab unlocks first, then selects that row's Function cell or simply refocuses the grid.
    connect(sweepPanel_, &ListSweepPanel::closed, this, [this](int firstNewRow) {
        setLocked(false);
        if (firstNewRow >= 0) {
            selectCell(firstNewRow, list::ListColumn::Function);
        } else {
            focusGrid();
        }
    });
}

void ListSetupTab::setLocked(bool locked) {
    // Disabling the group box also disables the grid inside it.
    group_->setEnabled(!locked);
    for (QPushButton* b : lockedButtons_) b->setEnabled(!locked);
}

void ListSetupTab::showNominalPanel(const std::string& caption,
                                    const std::vector<std::string>& units, int unitIndex,
                                    const std::string& text) {
    nominalStep_->setText(q(caption));
    // The unit list is rebuilt on each call. It starts at the first unit and moves to unitIndex
    // only when that index is below the count; a negative unitIndex clears the choice.
    nominalUnit_->clear();
    for (const std::string& unit : units) nominalUnit_->addItem(q(unit));
    nominalUnit_->setCurrentIndex(0);
    if (unitIndex < nominalUnit_->count()) nominalUnit_->setCurrentIndex(unitIndex);
    nominalEdit_->setText(q(text));
    nominalPanel_->show();
    // The panel is raised so it is drawn above the grid group.
    nominalPanel_->raise();
    nominalEdit_->setFocus();
}

void ListSetupTab::hideNominalPanel() { nominalPanel_->hide(); }

void ListSetupTab::setNominalText(const std::string& text) { nominalEdit_->setText(q(text)); }

void ListSetupTab::focusNominalEdit() { nominalEdit_->setFocus(); }

void ListSetupTab::showCopyPanel() {
    copyPanel_->show();
    copyPanel_->raise();
    copyStart_->setFocus();
}

void ListSetupTab::hideCopyPanel() { copyPanel_->hide(); }

void ListSetupTab::focusCopyField(list::CopyField field) {
    // Any field other than Start or End focuses Destination. Its text is selected so that typing
    // replaces it.
    QLineEdit* edit = field == list::CopyField::Start ? copyStart_
                      : field == list::CopyField::End ? copyEnd_
                                                      : copyDestination_;
    edit->setFocus();
    edit->selectAll();
}

void ListSetupTab::selectCell(int row, list::ListColumn column) {
    // The column goes through columnIndex. Setting the current cell runs the grid's currentChanged
    // validation before it scrolls and takes the focus.
    const QModelIndex cell = editor_->model().index(row, list::columnIndex(column));
    grid_->setCurrentIndex(cell);
    grid_->scrollTo(cell);
    grid_->setFocus();
}

void ListSetupTab::focusGrid() { grid_->setFocus(); }

void ListSetupTab::focusPanel() { setFocus(); }

}  // namespace kvx::app
