/*
 * Shows a dialog in which the preset layouts offered for a channel count are drawn as cells of a
 * grid with DrawLayoutGraphic. LayoutGrid turns mouse positions into entry numbers and passes them
 * to the form through HoverEntry and ClickEntry. The form holds the list and its selection, and
 * writes the hovered entry into the grid's public hovered field, which the grid reads when
 * painting. Hovering or clicking shows the preset's caption and description at the side. The
 * Select Layout button accepts the dialog and is enabled only while an entry is selected.
 */
#include "gui/layout_selection_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/layout_graphic.h"

namespace owb {
namespace {

constexpr char kHelpTitle[] = "Select a layout";
constexpr char kHelpText[] =
    "Click on or move your mouse over a layout graphic on the left to read a description of the layout.\r\n\r\n"
    "Click on a lay out and click the \"Select Layout\" button to choose a new layout.";
constexpr char kNoteText[] =
    "NOTE: The number of lanes shown are the number of lanes that can have unique counts based on the hose "
    "configuration used.  The actual roadway can have more lanes but they will be totaled in one of the \"lanes\".";
constexpr int kInset = 5;

// Decodes the text as Latin-1 and turns CRLF pairs into single newlines, so the plain-text widgets
// show no stray carriage returns.
QString FormText(const std::string& text) {
  QString s = QString::fromLatin1(text.c_str());
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

}  // namespace

// The paint area: a quarter of its width and a third of its height per entry.
class LayoutGrid : public QWidget {
 public:
  LayoutGrid(TLayoutSelectionForm& form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName(QStringLiteral("LayoutGrid"));
    setMouseTracking(true);
    setMinimumSize(4 * 150, 3 * 110);
  }
  // Entry number under the mouse, 0 for none. Only the form's HoverEntry writes it.
  int hovered = 0;

  QRect CellRect(int column, int row) const {
    // Integer division leaves any remainder pixels at the right and bottom edges outside every
    // cell.
    const int w = width() / LayoutSelectionList::kColumns;
    const int h = height() / LayoutSelectionList::kRows;
    return QRect(column * w, row * h, w, h);
  }
  // Returns the preset entry number of the first cell that contains the point, or 0 if the point
  // is between or outside cells.
  int EntryAt(const QPoint& at) const {
    for (const LayoutSelectionList::Entry& e : form_.list().entries()) {
      if (CellRect(e.column, e.row).contains(at)) return e.preset->entry;
    }
    return 0;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    for (const LayoutSelectionList::Entry& e : form_.list().entries()) {
      const QRect cell = CellRect(e.column, e.row);
      const int entry = e.preset->entry;
      // A selected cell stays white even while hovered; yellow only marks a hovered cell that is
      // not selected.
      const QColor back = entry == form_.list().selected() ? QColor(Qt::white)
                          : entry == hovered                ? QColor(Qt::yellow)
                                                            : QColor(0xc0, 0xc0, 0xc0);  // silver
      p.fillRect(cell, back);
      DrawLayoutGraphic(p, cell.adjusted(kInset, kInset, -kInset, -kInset), e.layout);
    }
  }
  void mouseMoveEvent(QMouseEvent* event) override { form_.HoverEntry(EntryAt(event->position().toPoint())); }
  // Leaving the widget clears the hover highlight, though the side text keeps the last preset
  // shown.
  void leaveEvent(QEvent*) override { form_.HoverEntry(0); }
  void mousePressEvent(QMouseEvent* event) override {
    const int entry = EntryAt(event->position().toPoint());
    // Clicks outside every cell are ignored, so the current selection survives them.
    if (entry != 0) form_.ClickEntry(entry);
  }

 private:
  TLayoutSelectionForm& form_;
};

TLayoutSelectionForm::TLayoutSelectionForm(std::int32_t channelCount, const LAYOUT_DATA& current, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("LayoutSelectionForm"));
  setWindowTitle(QStringLiteral("Road Layout & Hose Setup"));
  // The list is filled and matched before the grid is built, so the first paint and the button
  // state already reflect the current layout.
  list_.Fill(channelCount);
  list_.SelectMatching(current);

  grid_ = new LayoutGrid(*this, this);
  title = new QLabel(QString::fromLatin1(kHelpTitle), this);
  title->setObjectName(QStringLiteral("LabelLayoutTitle"));
  QFont bold = title->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  title->setFont(bold);
  title->setWordWrap(true);
  description = new QPlainTextEdit(this);
  description->setObjectName(QStringLiteral("TextLayoutDescription"));
  description->setReadOnly(true);
  description->setPlainText(FormText(kHelpText));
  description->setMinimumWidth(260);
  note = new QLabel(QString::fromLatin1(kNoteText), this);
  note->setWordWrap(true);
  selectLayout = new QPushButton(QStringLiteral("Select Layout"), this);
  selectLayout->setObjectName(QStringLiteral("ButtonSelectLayout"));
  // With no layout matching the current one, the button starts disabled until an entry is clicked.
  selectLayout->setEnabled(list_.selected() != 0);
  cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("ButtonCancelLayout"));

  auto* side = new QVBoxLayout;
  side->addWidget(title);
  side->addWidget(description, 1);
  side->addWidget(note);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(selectLayout);
  buttons->addWidget(cancel);
  side->addLayout(buttons);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(grid_, 1);
  layout->addLayout(side);
  resize(980, 440);

  // Accept and reject only close the dialog; the caller reads the choice back through
  // SelectedLayout.
  connect(selectLayout, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

const LAYOUT_DATA* TLayoutSelectionForm::SelectedLayout() const {
  const LayoutSelectionList::Entry* e = list_.SelectedEntry();
  return e != nullptr ? &e->layout : nullptr;
}

void TLayoutSelectionForm::HoverEntry(int entry) {
  // The early return stops repeated move events over the same cell from resetting the text and
  // repainting each time.
  if (entry == grid_->hovered) return;
  grid_->hovered = entry;
  // For entry 0, or a number with no preset, the title and description keep their previous text;
  // only the highlight changes.
  if (const LayoutPreset* preset = entry != 0 ? LayoutPresetByEntry(entry) : nullptr) {
    title->setText(FormText(preset->caption));
    description->setPlainText(FormText(preset->FullDescription()));
  }
  grid_->update();
}

void TLayoutSelectionForm::ClickEntry(int entry) {
  list_.Select(entry);
  // The button state is recomputed from the list, since Select may leave nothing selected.
  selectLayout->setEnabled(list_.selected() != 0);
  if (const LayoutPreset* preset = LayoutPresetByEntry(entry)) {
    title->setText(FormText(preset->caption));
    description->setPlainText(FormText(preset->FullDescription()));
  }
  grid_->update();
}

}  // namespace owb
