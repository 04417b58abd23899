/*
 * The "Set List Sweep" pop-up panel: a fixed-position form of edits, radio buttons and drop-downs
 * laid over a ListSweepGenerator that holds all the sweep state. Every text change is passed to
 * the generator as it happens, and sync() copies the generator's setup back into every control
 * after each choice or check. Field checks run on Enter or when focus leaves an edit, both caught
 * by the panel's event filter. The checking_ flag stops these checks while the panel itself is
 * moving focus or hiding. Ok hides the panel only when the generator reports a generated sweep,
 * Cancel always does, and both emit closed: with the first new row, or -1.
 */
#include "app/ListSweepPanel.h"

#include "app/NamedWidgets.h"
#include "sweep/NumberField.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <QValidator>

namespace kvx::app {

namespace {

using list::ListSweepEdit;
using list::ListSweepFocus;
using sweep::CheckTrigger;

// Pixel layout: left captions at x 12 with controls at 112, right captions at 248 with controls at
// 348; every control is 120 wide and each row is 22 high.
constexpr int kWidth = 480;
constexpr int kRowHeight = 22;
constexpr int kLeftLabel = 12;
constexpr int kLeftControl = 112;
constexpr int kRightLabel = 248;
constexpr int kRightControl = 348;
constexpr int kControlWidth = 120;
constexpr int kButtonsTop = 256;  // below Destination; the nominal takes this place
constexpr int kButtonHeight = 28;

// The explicit size means the view needs no terminator.
QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Writes only on a real difference, so an unchanged field keeps its cursor and emits no
// textChanged back to the generator.
void SetText(QLineEdit* edit, const std::string& text) {
    const QString wanted = QString::fromStdString(text);
    if (edit->text() != wanted) edit->setText(wanted);
}

// Digits, one point and a leading minus, as the number edits take them.
class NumberEditValidator final : public QValidator {
  public:
    using QValidator::QValidator;
    // There is no Intermediate state, so every prefix the user types must itself pass
    // NumberEditAccepts or the keystroke is refused; the cursor position is ignored.
    State validate(QString& input, int&) const override {
        return sweep::NumberEditAccepts(input.toStdString(), false) ? Acceptable : Invalid;
    }
};

}  // namespace

// Swallows and beeps for single typed characters that NominalKeyAccepted rejects; every other
// event passes through to the edit.
bool NominalKeyFilter::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* press = static_cast<QKeyEvent*>(event);
    // Enter still runs the field's check, Tab and Escape still move on,
    // Delete still deletes, and shortcuts (copy, paste, select all) are no
    // typed characters.
    switch (press->key()) {
        case Qt::Key_Delete:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
            return false;
        default:
            break;
    }
    if (press->modifiers() & Qt::ControlModifier) return false;
    const QString text = press->text();
    // Keys with no text, such as arrows, and multi-character input pass unfiltered.
    if (text.size() != 1) return false;
    const QChar typed = text.front();
    // A non-ASCII character is never passed to NominalKeyAccepted, so it always falls through to
    // the beep.
    if (typed.unicode() < 0x80 && sweep::NominalKeyAccepted(static_cast<char>(typed.unicode()))) {
        return false;
    }
    QApplication::beep();
    return true;
}

// The panel is built once, starts hidden and is shown through showPanel.
ListSweepPanel::ListSweepPanel(list::ListSweepGenerator& generator, QWidget* parent)
    : QFrame(parent), generator_(generator) {
    // The object name is what the style sheet selectors below match on.
    setObjectName(QStringLiteral("ListSweepPan"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    // Captions of enabled controls black, of disabled ones grey.
    setStyleSheet(
        QStringLiteral("#ListSweepPan QLabel, #ListSweepPan QRadioButton, "
                       "#ListSweepPan QGroupBox { color: black; } "
                       "#ListSweepPan QLabel:disabled { color: grey; }"));
    // build must run before sync, because sync writes to every control.
    build();
    sync();
    hide();
}

void ListSweepPanel::build() {
    auto* title = new QLabel(QStringLiteral("Set List Sweep"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(0, 6, kWidth, 20);

    auto* typeBox = new QGroupBox(QStringLiteral("Sweep Type"), this);
    typeBox->setObjectName(QStringLiteral("SweepTypeGroup"));
    // Spans from the left captions to the right edge of the left controls: 112 + 120 - 12 = 220
    // wide.
    typeBox->setGeometry(kLeftLabel, 32, kLeftControl + kControlWidth - kLeftLabel, 92);
    auto* typeColumn = new QVBoxLayout(typeBox);
    typeGroup_ = new QButtonGroup(typeBox);
    const char* const typeItems[] = {"Freq(kHz)", "Leve(V)", "Level(mA)"};
    // Button ids 0 to 2 are the sweep::SweepType values: idClicked casts the id to the type, and
    // sync uses the type as the id.
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(typeItems[i]), typeBox);
        radio->setObjectName(QStringLiteral("SweepTypeGroupItem%1").arg(i));
        typeGroup_->addButton(radio, i);
        typeColumn->addWidget(radio);
    }

    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto box = [this](const char* name, const QStringList& items) {
        auto* b = new QComboBox(this);
        b->setObjectName(QString::fromLatin1(name));
        b->addItems(items);
        return b;
    };
    startEdit_ = edit("SweepStartEdit");
    endEdit_ = edit("SweepEndEdit");
    pointEdit_ = edit("SweepPointEdit");
    desEdit_ = edit("SweepDesEdit");
    freqEdit_ = edit("SweepFreqEdit");
    levelEdit_ = edit("SweepLevelEdit");
    nomEdit_ = edit("SweepNomEdit");
    // The combo index is the instrument function number minus one (see the activated handler and
    // sync).
    QStringList functions;
    for (const measure::MeasFunctionInfo& info : measure::MeasFunctions())
        functions << Q(info.name);
    QStringList monitors;
    for (const measure::MonitorParamInfo& info : measure::MonitorParams()) monitors << Q(info.name);
    funBox_ = box("SweepFunBox", functions);
    freqTypeBox_ = box("SweepFreqTypeBox", {QStringLiteral("Freq(kHz)")});
    levelTypeBox_ =
        box("SweepLevelTypeBox", {QStringLiteral("Level(V)"), QStringLiteral("Level(mA)")});
    limitTypeBox_ = box("SweepLimitTypeBox", {QStringLiteral("Primary"), QStringLiteral("Second"),
                                              QStringLiteral("Both"), QStringLiteral("OFF")});
    limitModeBox_ = box("SweepLimitModeBox", {QStringLiteral("SEQ")});
    spacingBox_ = box("SweepSpacingBox", {QStringLiteral("Linear"), QStringLiteral("Logarithmic")});
    mon1Box_ = box("SweepMon1Box", monitors);
    mon2Box_ = box("SweepMon2Box", monitors);
    for (QComboBox* b : {funBox_, mon1Box_, mon2Box_}) FitListToItems(b);
    // Starts empty; sync fills it with the entries for the current unit family.
    nomUnitBox_ = box("SweepNomUnitBox", {});

    // The caption spans from labelX to 4 px before its control, e.g. 348 - 248 - 4 = 96 on the
    // right. It is returned so the caption can join its control's enable or visibility group.
    auto place = [this](const char* caption, QWidget* control, int labelX, int controlX, int y) {
        auto* label = new QLabel(QString::fromLatin1(caption), this);
        label->setBuddy(control);
        label->setGeometry(labelX, y, controlX - labelX - 4, kRowHeight);
        control->setGeometry(controlX, y, kControlWidth, kRowHeight);
        return label;
    };
    place("Start ", startEdit_, kLeftLabel, kLeftControl, 134);
    place("End ", endEdit_, kLeftLabel, kLeftControl, 162);
    place("Point ", pointEdit_, kLeftLabel, kLeftControl, 190);
    place("Destination  ", desEdit_, kLeftLabel, kLeftControl, 218);
    place("Function", funBox_, kRightLabel, kRightControl, 36);
    // Captions are grouped with their controls, so disabling a group also greys the captions
    // through the style sheet.
    frequencyControls_ = {
        place("Freq Type", freqTypeBox_, kRightLabel, kRightControl, 64), freqTypeBox_,
        place("Freq Value", freqEdit_, kRightLabel, kRightControl, 92), freqEdit_};
    levelControls_ = {
        place("Level Type", levelTypeBox_, kRightLabel, kRightControl, 120), levelTypeBox_,
        place("Level Value", levelEdit_, kRightLabel, kRightControl, 148), levelEdit_};
    place("Limit Type", limitTypeBox_, kRightLabel, kRightControl, 176);
    place("Limit Mode", limitModeBox_, kRightLabel, kRightControl, 204);
    place("Monitor(1)", mon1Box_, kRightLabel, kRightControl, 232);
    place("Monitor(2)", mon2Box_, kRightLabel, kRightControl, 260);
    place("Spacing", spacingBox_, kRightLabel, kRightControl, 288);
    // Nominal and Unit sit at kButtonsTop and 28 px lower, the place Ok and Cancel take when the
    // nominal is hidden.
    nominalControls_ = {place("Nominal", nomEdit_, kLeftLabel, kLeftControl, kButtonsTop), nomEdit_,
                        place("Unit", nomUnitBox_, kLeftLabel, kLeftControl, kButtonsTop + 28),
                        nomUnitBox_};

    okBtn_ = new QPushButton(QStringLiteral("Ok"), this);
    okBtn_->setObjectName(QStringLiteral("SweepOkBtn"));
    cancelBtn_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelBtn_->setObjectName(QStringLiteral("SweepCancelBtn"));
    // Cancel discards what was typed, so clicking it must not check the field first.
    cancelBtn_->setFocusPolicy(Qt::NoFocus);

    // Digits only, at most 3 for Points and 4 for Destination; the pattern also accepts an empty
    // field.
    pointEdit_->setMaxLength(3);
    desEdit_->setMaxLength(4);
    for (QLineEdit* digits : {pointEdit_, desEdit_}) {
        digits->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), digits));
    }
    for (QLineEdit* number : {startEdit_, endEdit_, freqEdit_, levelEdit_}) {
        number->setValidator(new NumberEditValidator(number));
    }
    // This filter is installed before the panel's own filter in the loop below, and Qt calls the
    // most recently installed filter first, so the panel sees Enter before NominalKeyFilter does.
    nomEdit_->installEventFilter(new NominalKeyFilter(nomEdit_));

    // The same edit-to-field mapping runCheck searches.
    const std::pair<QLineEdit*, ListSweepEdit> texts[] = {
        {startEdit_, ListSweepEdit::Start},         {endEdit_, ListSweepEdit::End},
        {pointEdit_, ListSweepEdit::Points},        {desEdit_, ListSweepEdit::Destination},
        {freqEdit_, ListSweepEdit::FixedFrequency}, {levelEdit_, ListSweepEdit::FixedLevel},
        {nomEdit_, ListSweepEdit::Nominal},
    };
    for (const auto& [e, which] : texts) {
        // Any change counts, typed or set (an accessibility client sets texts).
        connect(e, &QLineEdit::textChanged, this, [this, which](const QString& text) {
            generator_.setText(which, text.toStdString());
        });
        // Lets the panel catch Enter and focus-out on each edit to run its check.
        e->installEventFilter(this);
    }

    // Each choice is followed by sync, so whatever the generator changed elsewhere (enabled
    // fields, units, texts) is shown.
    connect(typeGroup_, &QButtonGroup::idClicked, this, [this](int id) {
        generator_.SweepTypeGroupClick(static_cast<sweep::SweepType>(id));
        sync();
    });
    connect(levelTypeBox_, &QComboBox::activated, this, [this](int index) {
        generator_.SweepLevelTypeBoxChange(static_cast<sweep::LevelType>(index));
        sync();
    });
    // Index 0 maps to function number 1. If no function exists for the number, the generator is
    // left untouched and sync restores the box.
    connect(funBox_, &QComboBox::activated, this, [this](int index) {
        // The list holds the functions in the instrument's order.
        if (const auto function = measure::FunctionFromNumber(index + 1))
            generator_.SweepFunBoxChange(*function);
        sync();
    });
    // Both monitor boxes call SweepMon1BoxChange, told apart by which = 1 or 2. Afterwards the
    // focus returns to the panel itself.
    for (int which : {1, 2}) {
        connect(which == 1 ? mon1Box_ : mon2Box_, &QComboBox::activated, this,
                [this, which](int index) {
                    generator_.SweepMon1BoxChange(which, index);
                    sync();
                    setFocus();
                });
    }
    // Spacing, limit type and nominal unit choices are passed on without a sync.
    connect(spacingBox_, &QComboBox::activated, this, [this](int index) {
        generator_.SweepSpacingChange(static_cast<sweep::Spacing>(index));
    });
    connect(limitTypeBox_, &QComboBox::activated, this,
            [this](int index) { generator_.SweepLimitTypeBoxChange(index); });
    connect(nomUnitBox_, &QComboBox::activated, this,
            [this](int index) { generator_.SweepNomUnitBoxChange(index); });
    connect(okBtn_, &QPushButton::clicked, this, &ListSweepPanel::onOk);
    connect(cancelBtn_, &QPushButton::clicked, this, &ListSweepPanel::onCancel);
}

// Two layouts: stacked under the nominal controls when they are shown, otherwise side by side in
// the nominal's place.
void ListSweepPanel::placeButtons(bool belowNominal) {
    if (belowNominal) {
        // Under the nominal and its unit, one above the other.
        const int top = kButtonsTop + 64;
        okBtn_->setGeometry(kLeftControl, top, kControlWidth, kButtonHeight);
        cancelBtn_->setGeometry(kLeftControl, top + kButtonHeight + 6, kControlWidth,
                                kButtonHeight);
        resize(kWidth, top + 2 * kButtonHeight + 18);
    } else {
        // (112 + 120 - 12 - 8) / 2 = 106, so Ok covers x 12 to 118 and Cancel 126 to 232, flush
        // with the left controls.
        const int width = (kLeftControl + kControlWidth - kLeftLabel - 8) / 2;
        okBtn_->setGeometry(kLeftLabel, kButtonsTop, width, kButtonHeight);
        cancelBtn_->setGeometry(kLeftLabel + width + 8, kButtonsTop, width, kButtonHeight);
        resize(kWidth, 318);  // room for Spacing below Monitor(2)
    }
}

// Sets combos by index; activated fires only on user choices, so sync does not feed the handlers
// above.
void ListSweepPanel::sync() {
    const sweep::ListSweepSetup& f = generator_.setup();
    // Relies on the setup's type being one of the three button ids; any other value would give a
    // null button.
    typeGroup_->button(static_cast<int>(f.type))->setChecked(true);
    SetText(startEdit_, f.start);
    SetText(endEdit_, f.end);
    SetText(pointEdit_, f.points);
    SetText(desEdit_, f.destination);
    SetText(freqEdit_, f.fixedFrequency);
    SetText(levelEdit_, f.fixedLevel);
    SetText(nomEdit_, f.nominal);
    // The inverse of the activated handler: function number minus one is the list index.
    funBox_->setCurrentIndex(measure::FunctionNumberOf(f.function) - 1);
    mon1Box_->setCurrentIndex(f.monitor1);
    mon2Box_->setCurrentIndex(f.monitor2);
    levelTypeBox_->setCurrentIndex(static_cast<int>(f.levelType));
    limitTypeBox_->setCurrentIndex(f.limitType);
    limitModeBox_->setCurrentIndex(f.limitMode);
    spacingBox_->setCurrentIndex(static_cast<int>(f.spacing));
    // The unit list is rebuilt only when the family's entries differ from what is shown, so an
    // unchanged list keeps its state.
    QStringList units;
    for (std::string_view entry : sweep::NominalUnitEntries(f.nominalUnitFamily)) units << Q(entry);
    QStringList shown;
    for (int i = 0; i < nomUnitBox_->count(); ++i) shown << nomUnitBox_->itemText(i);
    if (units != shown) {
        nomUnitBox_->clear();
        nomUnitBox_->addItems(units);
    }
    nomUnitBox_->setCurrentIndex(f.nominalUnit);

    for (QWidget* w : frequencyControls_) w->setEnabled(f.frequencyFieldsEnabled());
    for (QWidget* w : levelControls_) w->setEnabled(f.levelFieldsEnabled());
    for (QWidget* w : nominalControls_) w->setVisible(f.nominalShown());
    placeButtons(f.nominalShown());
}

// Shows the panel in sync with the generator, centred horizontally in the parent 86 px from its
// top, with Start focused.
void ListSweepPanel::showPanel() {
    sync();
    if (parentWidget() != nullptr) {
        move((parentWidget()->width() - width()) / 2, 86);
    }
    show();
    raise();
    startEdit_->setFocus();
}

void ListSweepPanel::hidePanel() {
    checking_ = true;  // hiding the panel moves the focus out of its edits
    hide();
    checking_ = false;
}

// Only edits are handled, and only while no check or hide is under way.
bool ListSweepPanel::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit != nullptr && !checking_) {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Leaving the window or opening a popup does not leave the field.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                generator_.isOpen()) {
                runCheck(edit, CheckTrigger::Leave);
            }
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                runCheck(edit, CheckTrigger::Enter);
                // Enter is consumed after its check, so it reaches neither the edit nor any
                // default button.
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

// Checks the field behind edit; an edit not in the table is ignored.
void ListSweepPanel::runCheck(QLineEdit* edit, CheckTrigger trigger) {
    const std::pair<QLineEdit*, ListSweepEdit> edits[] = {
        {startEdit_, ListSweepEdit::Start},         {endEdit_, ListSweepEdit::End},
        {pointEdit_, ListSweepEdit::Points},        {desEdit_, ListSweepEdit::Destination},
        {freqEdit_, ListSweepEdit::FixedFrequency}, {levelEdit_, ListSweepEdit::FixedLevel},
        {nomEdit_, ListSweepEdit::Nominal},
    };
    for (const auto& [candidate, which] : edits) {
        if (candidate != edit) continue;
        // Held through sync and setFocus so those focus moves do not start a nested Leave check.
        checking_ = true;
        const bool passed = generator_.checkField(which, trigger);
        sync();
        // A failed check puts the cursor back in the offending field.
        if (!passed) edit->setFocus();
        checking_ = false;
        return;
    }
}

// None does nothing, and TypeGroup focuses the checked radio button if there is one.
void ListSweepPanel::focus(ListSweepFocus target) {
    QWidget* widget = nullptr;
    switch (target) {
        case ListSweepFocus::StartEdit:
            widget = startEdit_;
            break;
        case ListSweepFocus::EndEdit:
            widget = endEdit_;
            break;
        case ListSweepFocus::PointEdit:
            widget = pointEdit_;
            break;
        case ListSweepFocus::DesEdit:
            widget = desEdit_;
            break;
        case ListSweepFocus::FreqEdit:
            widget = freqEdit_;
            break;
        case ListSweepFocus::LevelEdit:
            widget = levelEdit_;
            break;
        case ListSweepFocus::NomEdit:
            widget = nomEdit_;
            break;
        case ListSweepFocus::TypeGroup:
            widget = typeGroup_->checkedButton();
            break;
        case ListSweepFocus::Mon1Box:
            widget = mon1Box_;
            break;
        case ListSweepFocus::None:
            break;
    }
    if (widget != nullptr) widget->setFocus();
}

// checking_ covers the focus move to outcome.focus, so leaving the current edit runs no check.
void ListSweepPanel::onOk() {
    checking_ = true;
    const list::ListSweepGenerator::OkOutcome outcome = generator_.SweepOkBtnClick();
    sync();
    focus(outcome.focus);
    checking_ = false;
    // If nothing was generated, the panel stays open with focus where the generator asked.
    if (!outcome.generated) return;
    hidePanel();
    emit closed(outcome.firstNewRow);
}

// Cancel runs no field check, since the button never takes focus; the generator discards the
// entries and the panel closes with -1.
void ListSweepPanel::onCancel() {
    generator_.SweepCancelBtnClick();
    hidePanel();
    emit closed(-1);
}

}  // namespace kvx::app
