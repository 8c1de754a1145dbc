/*
 * Fills a dialog that compares an edited scheme's classification of a study with the one the study
 * has now. The constructor lays out a summary line, a table of class counts, a caption, a table of
 * clusters that change class, and a Close button. Show fills them all from a finished trial, and
 * ShowFailure puts a message in the summary and empties both tables and the caption.
 */
#include "gui/scheme_trial_view.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "gui/qt_text.h"

namespace owb {

namespace {

// Every cell is enabled and selectable but, lacking Qt::ItemIsEditable, cannot be edited; numbers
// are right-aligned.
QTableWidgetItem* Cell(const QString& text, bool number) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

// Class 0 stands for no class and shows as "none"; any other number shows as itself.
QString ClassText(std::uint32_t c) { return c == 0 ? QStringLiteral("none") : QString::number(c); }

}  // namespace

SchemeTrialView::SchemeTrialView(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SchemeTrialView"));
  setWindowTitle(QStringLiteral("Test on study"));
  auto* layout = new QVBoxLayout(this);
  summary = new QLabel(this);
  summary->setObjectName(QStringLiteral("TrialSummary"));
  summary->setWordWrap(true);
  layout->addWidget(summary);
  counts = new QTableWidget(this);
  counts->setObjectName(QStringLiteral("TrialCounts"));
  counts->setColumnCount(5);
  counts->setHorizontalHeaderLabels({QStringLiteral("Class"), QStringLiteral("Description"), QStringLiteral("Before"),
                                     QStringLiteral("After"), QStringLiteral("Change")});
  counts->verticalHeader()->hide();
  // Each column fits its contents except Description, which takes the spare width; the counts
  // table gets 3 parts of the dialog's height to the changed table's 2.
  counts->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  counts->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  layout->addWidget(counts, 3);
  changedCaption = new QLabel(this);
  changedCaption->setObjectName(QStringLiteral("TrialChangedCaption"));
  layout->addWidget(changedCaption);
  changed = new QTableWidget(this);
  changed->setObjectName(QStringLiteral("TrialChanged"));
  changed->setColumnCount(5);
  changed->setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral("Lane"), QStringLiteral("Axles"),
                                      QStringLiteral("Class before"), QStringLiteral("Class after")});
  changed->verticalHeader()->hide();
  changed->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  changed->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  layout->addWidget(changed, 2);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("ButtonTrialClose"));
  // The Close button rejects the dialog, which closes it.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(720, 640);
}

void SchemeTrialView::Show(const std::string& location, const std::vector<TrialClassCount>& rows,
                           const std::vector<TrialChangedCluster>& clusters, std::uint64_t totalChanged) {
  // The totals for the summary are summed over all rows in 64 bits: rows with before 10 and 5 and
  // after 8 and 9 give 15 before and 17 after.
  std::uint64_t before = 0;
  std::uint64_t after = 0;
  for (const TrialClassCount& r : rows) {
    before += r.before;
    after += r.after;
  }
  // An empty site text falls back to "the open study".
  const QString study = location.empty() ? QStringLiteral("the open study")
                                         : QStringLiteral("the study at %1").arg(FromSystemText(location));
  summary->setText(QStringLiteral("The edited scheme over %1: %2 clusters before, %3 after. Nothing has been saved.")
                       .arg(study)
                       .arg(before)
                       .arg(after));
  counts->setRowCount(static_cast<int>(rows.size()));
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const TrialClassCount& r = rows[static_cast<std::size_t>(i)];
    // The change is taken in signed 64 bits because after may be smaller than before. Before 15
    // and after 12 gives -3 in red, and before 12 and after 15 gives +3 in green, with the plus
    // added by hand. No change leaves the cell empty.
    const auto change = static_cast<long long>(r.after) - static_cast<long long>(r.before);
    counts->setItem(i, 0, Cell(ClassText(r.classNumber), true));
    counts->setItem(i, 1, Cell(FromSystemText(r.description), false));
    counts->setItem(i, 2, Cell(QString::number(r.before), true));
    counts->setItem(i, 3, Cell(QString::number(r.after), true));
    QTableWidgetItem* delta = Cell(change == 0 ? QString() : QStringLiteral("%1%2").arg(change > 0 ? "+" : "").arg(change), true);
    if (change != 0) delta->setForeground(change > 0 ? QColor(0, 110, 0) : QColor(170, 0, 0));
    counts->setItem(i, 4, delta);
  }
  // There are three cases: nothing changed; more changed than the list holds (a total of 250 with
  // 100 listed reads "250 (the first 100 shown)"); or the list is complete.
  changedCaption->setText(
      totalChanged == 0 ? QStringLiteral("No cluster changes class.")
      : totalChanged > clusters.size()
          ? QStringLiteral("Clusters that change class: %1 (the first %2 shown)").arg(totalChanged).arg(clusters.size())
          : QStringLiteral("Clusters that change class: %1").arg(totalChanged));
  changed->setRowCount(static_cast<int>(clusters.size()));
  for (int i = 0; i < static_cast<int>(clusters.size()); ++i) {
    const TrialChangedCluster& c = clusters[static_cast<std::size_t>(i)];
    changed->setItem(i, 0, Cell(QString::fromStdString(c.when), false));
    changed->setItem(i, 1, Cell(QString::number(c.lane), true));
    changed->setItem(i, 2, Cell(QString::number(c.axles), true));
    changed->setItem(i, 3, Cell(ClassText(c.before), true));
    changed->setItem(i, 4, Cell(ClassText(c.after), true));
  }
  // The table is hidden when no cluster is listed.
  changed->setVisible(!clusters.empty());
}

void SchemeTrialView::ShowFailure(const QString& text) {
  summary->setText(text);
  counts->setRowCount(0);
  changed->setRowCount(0);
  changedCaption->clear();
}

}  // namespace owb
