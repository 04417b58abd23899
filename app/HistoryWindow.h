#pragma once

#include "run/HistoryModels.h"
#include "run/RunRecording.h"
#include "seams/Dialogs.h"

#include <QWidget>
#include <string>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QStyledItemDelegate;
class QTableView;
class QTabWidget;

namespace kvx::app {

class ListMeasDelegate;

// The History window (HistoryForm): the recorded runs newest first with
// their filters, the rows of the run opened as its tab showed them, the
// yield of each list file, and "Export CSV" of the runs selected. Renders
// run::HistoryBrowser and forwards to it.
class HistoryWindow final : public QWidget {
    Q_OBJECT
  public:
    HistoryWindow(run::RunRecording& recording, seams::Dialogs& dialogs, std::string exportFolder,
                  QWidget* parent);

    run::HistoryBrowser& browser() { return browser_; }
    // "Find": the store read afresh with the filter as the controls hold it.
    void find();

  private:
    QWidget* buildFilter(const QDate& today);
    run::HistoryFilterFields filterFields() const;
    void openSelectedRun();
    void exportSelected();

    run::HistoryBrowser browser_;
    QCheckBox* fromCheck_ = nullptr;
    QDateEdit* fromDate_ = nullptr;
    QCheckBox* toCheck_ = nullptr;
    QDateEdit* toDate_ = nullptr;
    QComboBox* kind_ = nullptr;
    QLineEdit* serial_ = nullptr;
    QComboBox* status_ = nullptr;
    QComboBox* verdict_ = nullptr;
    QLineEdit* station_ = nullptr;
    QLabel* source_ = nullptr;
    QLabel* count_ = nullptr;
    QTableView* runs_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QLabel* runLabel_ = nullptr;
    QTableView* rows_ = nullptr;
    ListMeasDelegate* listLook_ = nullptr;
    QStyledItemDelegate* sweepLook_ = nullptr;
    QTableView* yield_ = nullptr;
};

}  // namespace kvx::app
