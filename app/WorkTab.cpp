/*
 * Names the tab panel and its one button, placed at the top left, whose click is passed on as
 * mainViewRequested.
 */
#include "app/WorkTab.h"

#include <QPushButton>

namespace kvx::app {

WorkTab::WorkTab(const char* panelName, const char* mainViewButtonName, QWidget* parent)
    : QWidget(parent) {
    setObjectName(panelName);
    auto* button = new QPushButton("Main View ", this);
    button->setObjectName(mainViewButtonName);
    button->setGeometry(8, 8, 110, 30);
    connect(button, &QPushButton::clicked, this, &WorkTab::mainViewRequested);
}

}  // namespace kvx::app
