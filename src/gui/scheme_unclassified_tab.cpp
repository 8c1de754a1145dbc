/*
 * Builds the "Unclassified Handling" tab as a stack of four pages. The first is the main page,
 * with five handling choices as radio buttons and, under the second choice, the re-cluster
 * settings. Then come one page each for "always classify", "divide axles" and the percentage
 * table. The choices share a button group whose ids are their indexes 0 to 4, and each page's
 * index in the stack is the order it is added here, 0 to 3. Each of the three later pages has a
 * Back button, and their class combos and the table start with no entries.
 */
#include "gui/scheme_unclassified_tab.h"
#include "gui/widget_names.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace owb {

namespace {

// A line edit for a number, at most 80 pixels wide.
QLineEdit* NumberField(QWidget* parent, const QString& name) {
  auto* e = Named(new QLineEdit(parent), name);
  e->setMaximumWidth(80);
  return e;
}

// A "<< Back" button at most 110 pixels wide; each of the three detail pages gets one.
QPushButton* BackButton(QWidget* parent, const QString& name) {
  auto* b = Named(new QPushButton(QStringLiteral("<< Back"), parent), name);
  b->setMaximumWidth(110);
  return b;
}

// A combo filled with the texts of kFurtherHandlings in array order, so an item's index is its
// position in that array; it is used for both lists in the re-cluster settings.
QComboBox* FurtherList(QWidget* parent, const QString& name) {
  auto* c = Named(new QComboBox(parent), name);
  for (const char* text : kFurtherHandlings) c->addItem(QString::fromUtf8(text));
  return c;
}

}  // namespace

SchemeUnclassifiedTab::SchemeUnclassifiedTab(QWidget* parent) : QWidget(parent) {
  auto* outer = new QVBoxLayout(this);
  pages = Named(new QStackedWidget(this), QStringLiteral("UnclassifiedPages"));
  outer->addWidget(pages);

  // The choices, with the re-cluster settings under the second.
  auto* main = new QWidget(pages);
  auto* mainLayout = new QVBoxLayout(main);
  // The group gives each radio button the id i, so the group's checked id is the index of the
  // chosen handling.
  handling = new QButtonGroup(main);
  for (int i = 0; i < 5; ++i) {
    auto* row = new QHBoxLayout;
    choices[i] = Named(new QRadioButton(QString::fromUtf8(kHandlingChoices[i]), main),
                       QStringLiteral("HandlingChoice%1").arg(i));
    handling->addButton(choices[i], i);
    row->addWidget(choices[i]);
    // Only the choices from index 2 on get a Configure button, and the same three choices title
    // the later pages: the page at stack index 1 carries choice 2's text, index 2 carries choice
    // 3's and index 3 carries choice 4's.
    if (i >= 2) {
      configureChoice[i] = Named(new QPushButton(QStringLiteral("Configure"), main),
                                 QStringLiteral("ButtonConfigureChoice%1").arg(i));
      row->addWidget(configureChoice[i]);
    }
    row->addStretch();
    mainLayout->addLayout(row);
    // The re-cluster settings are built only on the pass for choice 1, after its row, so the group
    // box appears between the second and third choices.
    if (i != 1) continue;

    // In this grid, column 0 is a 20 pixel indent under the caption, column 1 holds the check
    // boxes and column 2 the limits. Column 3 holds the length unit label, created without text,
    // and column 5 takes the spare width.
    recluster = Named(new QGroupBox(main), QStringLiteral("ReclusterSettings"));
    auto* grid = new QGridLayout(recluster);
    reclusterIf = new QLabel(QStringLiteral("Only attempt to re-cluster if:"), recluster);
    grid->addWidget(reclusterIf, 0, 0, 1, 4);
    testAxles = Named(new QCheckBox(QStringLiteral("# of axles is greater than"), recluster), QStringLiteral("ReclusterTestAxles"));
    minAxles = NumberField(recluster, QStringLiteral("ReclusterMinAxles"));
    testGroups = Named(new QCheckBox(QStringLiteral("# of axle groups is greater than"), recluster),
                       QStringLiteral("ReclusterTestGroups"));
    minGroups = NumberField(recluster, QStringLiteral("ReclusterMinGroups"));
    testLength = Named(new QCheckBox(QStringLiteral("Cluster length is greater than"), recluster),
                       QStringLiteral("ReclusterTestLength"));
    minLength = NumberField(recluster, QStringLiteral("ReclusterMinLength"));
    minLengthUnit = Named(new QLabel(recluster), QStringLiteral("ReclusterMinLengthUnit"));
    grid->addWidget(testAxles, 1, 1);
    grid->addWidget(minAxles, 1, 2);
    grid->addWidget(testGroups, 2, 1);
    grid->addWidget(minGroups, 2, 2);
    grid->addWidget(testLength, 3, 1);
    grid->addWidget(minLength, 3, 2);
    grid->addWidget(minLengthUnit, 3, 3);
    // Spans columns 0 to 4 because its text is longer than any one column.
    allAxles = Named(new QCheckBox(QStringLiteral("Only allow a re-cluster if ALL axles in the new clusters are part of "
                                                  "classified vehicles"),
                                   recluster),
                     QStringLiteral("ReclusterAllAxles"));
    grid->addWidget(allAxles, 4, 0, 1, 5);
    // There are two further handlings, one for when no condition holds and one for when
    // re-clustering classifies nothing; each has its own list and Configure button.
    otherwiseCaption = new QLabel(QStringLiteral("When no condition holds:"), recluster);
    otherwise = FurtherList(recluster, QStringLiteral("ReclusterOtherwise"));
    configureOtherwise = Named(new QPushButton(QStringLiteral("Configure"), recluster), QStringLiteral("ButtonConfigureOtherwise"));
    grid->addWidget(otherwiseCaption, 5, 0, 1, 2);
    grid->addWidget(otherwise, 5, 2, 1, 2);
    grid->addWidget(configureOtherwise, 5, 4);
    grid->addWidget(new QLabel(QStringLiteral("When re-clustering classifies nothing:"), recluster), 6, 0, 1, 2);
    failed = FurtherList(recluster, QStringLiteral("ReclusterFailed"));
    configureFailed = Named(new QPushButton(QStringLiteral("Configure"), recluster), QStringLiteral("ButtonConfigureFailed"));
    grid->addWidget(failed, 6, 2, 1, 2);
    grid->addWidget(configureFailed, 6, 4);
    grid->setColumnMinimumWidth(0, 20);
    grid->setColumnStretch(5, 1);
    mainLayout->addWidget(recluster);
  }
  // The stretch keeps the choices at the top; main then becomes page 0 of the stack.
  mainLayout->addStretch();
  pages->addWidget(main);

  // "Always classify as...": every unclassified cluster becomes this many vehicles of a class.
  auto* always = new QWidget(pages);
  auto* alwaysGrid = new QGridLayout(always);
  alwaysGrid->addWidget(new QLabel(QString::fromUtf8(kHandlingChoices[2]), always), 0, 0, 1, 3);
  alwaysGrid->addWidget(new QLabel(QStringLiteral("Class"), always), 1, 0);
  alwaysClass = Named(new QComboBox(always), QStringLiteral("AlwaysClass"));
  alwaysGrid->addWidget(alwaysClass, 1, 1);
  alwaysGrid->addWidget(new QLabel(QStringLiteral("Vehicles per cluster"), always), 2, 0);
  alwaysCount = NumberField(always, QStringLiteral("AlwaysCount"));
  alwaysGrid->addWidget(alwaysCount, 2, 1);
  alwaysBack = BackButton(always, QStringLiteral("ButtonAlwaysBack"));
  alwaysGrid->addWidget(alwaysBack, 3, 0);
  // Row 4 stretches so the fields stay at the top and column 2 so they stay left; this page
  // becomes stack index 1.
  alwaysGrid->setRowStretch(4, 1);
  alwaysGrid->setColumnStretch(2, 1);
  pages->addWidget(always);

  // "Divide unclassified axles by...": axles per vehicle, the class they go to, the remainder.
  auto* divide = new QWidget(pages);
  auto* divideGrid = new QGridLayout(divide);
  divideGrid->addWidget(new QLabel(QString::fromUtf8(kHandlingChoices[3]), divide), 0, 0, 1, 3);
  divideGrid->addWidget(new QLabel(QStringLiteral("Axles per vehicle"), divide), 1, 0);
  divideBy = NumberField(divide, QStringLiteral("DivideBy"));
  divideGrid->addWidget(divideBy, 1, 1);
  divideGrid->addWidget(new QLabel(QStringLiteral("Class"), divide), 2, 0);
  divideClass = Named(new QComboBox(divide), QStringLiteral("DivideClass"));
  divideGrid->addWidget(divideClass, 2, 1);
  carryRemainder = Named(new QCheckBox(QStringLiteral("Carry the remainder to the next cluster"), divide),
                         QStringLiteral("CarryRemainder"));
  divideGrid->addWidget(carryRemainder, 3, 0, 1, 3);
  divideBack = BackButton(divide, QStringLiteral("ButtonDivideBack"));
  divideGrid->addWidget(divideBack, 4, 0);
  // The same stretch layout as the previous page; this one becomes stack index 2.
  divideGrid->setRowStretch(5, 1);
  divideGrid->setColumnStretch(2, 1);
  pages->addWidget(divide);

  // The percentage table: one row per class.
  auto* tablePage = new QWidget(pages);
  auto* tableLayout = new QVBoxLayout(tablePage);
  tableLayout->addWidget(new QLabel(QString::fromUtf8(kHandlingChoices[4]), tablePage));
  tableTestAxles = Named(new QCheckBox(QStringLiteral("Test the number of axles"), tablePage), QStringLiteral("TableTestAxles"));
  tableTestLength = Named(new QCheckBox(QStringLiteral("Test the cluster length"), tablePage), QStringLiteral("TableTestLength"));
  tableLayout->addWidget(tableTestAxles);
  tableLayout->addWidget(tableTestLength);
  // Five columns with Percent first and the axle and length ranges after, all stretched equally;
  // no rows are added here.
  table = Named(new QTableWidget(tablePage), QStringLiteral("PercentTable"));
  table->setColumnCount(5);
  table->setHorizontalHeaderLabels({QStringLiteral("Percent"), QStringLiteral("Min Axles"), QStringLiteral("Max Axles"),
                                    QStringLiteral("Min Length"), QStringLiteral("Max Length")});
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  tableLayout->addWidget(table, 1);
  tableBack = BackButton(tablePage, QStringLiteral("ButtonTableBack"));
  tableLayout->addWidget(tableBack);
  // The table page becomes stack index 3, the last.
  pages->addWidget(tablePage);
}

}  // namespace owb
