/*
 * Builds the study settings screen and keeps it in step with the StudySetup model held in setup_.
 * The constructor lays out a two-page stack (a request to pick a layout, then the scrolled
 * settings screen) and wires each control so that a change first copies every free text into the
 * model with TakeTexts, then runs one model action, then redraws all controls from the model with
 * Refresh. refreshing_ is raised while Open and Refresh write into controls, so the signals those
 * writes fire are dropped by the wrapped handlers instead of looping back into the model.
 * LayoutPicture draws the layout and passes clicks on channel letters to ChannelLetterClick, which
 * builds a menu from the model and hands the pick to ChooseChannelEntry.
 */
#include "gui/study_setup_frame.h"
#include "gui/widget_names.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "gui/layout_graphic.h"
#include "gui/layout_selection_form.h"
#include "gui/qt_text.h"

namespace owb {

// The layout picture of the screen; a click on a channel letter opens the channel menu.
class LayoutPicture : public QWidget {
 public:
  LayoutPicture(TFrameAutomaticCounterSetup4Channel& frame, QWidget* parent) : QWidget(parent), frame_(frame) {
    setObjectName(QStringLiteral("LayoutPicture"));
    setMinimumSize(300, 130);
    // Mouse tracking makes mouseMoveEvent arrive without a button held, which the hover highlight
    // and hand cursor need.
    setMouseTracking(true);
  }
  // Points at setup_.layout once Refresh has run; while null, painting and hit tests do nothing.
  // highlighted is the 1-based hose under the mouse, or 0 for none.
  const LAYOUT_DATA* layout = nullptr;
  int highlighted = 0;

  // The letter rectangles are recomputed from the current widget rect on each call, so they follow
  // resizing. Each is grown by 3 pixels on every side, so a point 2 pixels left of the second
  // letter still returns hose 2; the result is 1..4, or 0 for no letter.
  int HoseAt(const QPoint& at) const {
    if (layout == nullptr) return 0;
    const std::array<QRect, 4> rects = ChannelLetterRects(rect(), *layout, true);
    for (int h = 0; h < 4; ++h) {
      if (rects[static_cast<std::size_t>(h)].adjusted(-3, -3, 3, 3).contains(at)) return h + 1;
    }
    return 0;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (layout == nullptr) return;
    QPainter p(this);
    LayoutDrawOptions options;
    options.highlightedHose = highlighted;
    options.showDisabled = true;
    DrawLayoutGraphic(p, rect(), *layout, options);
  }
  // Repaints only when the hovered hose changes, not on every move.
  void mouseMoveEvent(QMouseEvent* event) override {
    const int hose = HoseAt(event->position().toPoint());
    setCursor(hose != 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (hose != highlighted) {
      highlighted = hose;
      update();
    }
  }
  void mousePressEvent(QMouseEvent* event) override {
    const int hose = HoseAt(event->position().toPoint());
    // The global position is passed so the channel menu opens at the cursor.
    if (hose != 0) frame_.ChannelLetterClick(hose, event->globalPosition().toPoint());
  }

 private:
  TFrameAutomaticCounterSetup4Channel& frame_;
};

namespace {

constexpr char kSelectLayoutText[] = "Please select the roadway and hose layout used for this study.";
constexpr char kPreferencesNote[] =
    "If you frequently use the same layout you can set the default layout to use in \"Preferences\".";
constexpr char kPostedSpeedNote[] = "(optional -- displayed on speed reports and used by \"Calculate Dwell\")";
constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Writes only when the shown text differs, because setText would move the cursor and drop the
// selection of a field the user is typing in.
void SetText(QLineEdit* edit, const std::string& text) {
  const QString shown = FromSystemText(text);
  if (edit->text() != shown) edit->setText(shown);
}

QLabel* Wrapped(const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setWordWrap(true);
  return label;
}

}  // namespace

// Control object names are set for lookups by name; the constructor ends by wiring every control
// to the model.
TFrameAutomaticCounterSetup4Channel::TFrameAutomaticCounterSetup4Channel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FrameAutomaticCounterSetup4Channel"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // Index 0 asks for a layout, index 1 is the screen; Refresh picks one from the model's
  // needsLayout.
  pages = new QStackedWidget(this);
  outer->addWidget(pages);

  // Page 0: no layout yet.
  auto* request = new QWidget(pages);
  auto* requestLayout = new QVBoxLayout(request);
  requestLayout->addWidget(Wrapped(kSelectLayoutText, request));
  selectLayout = Named(new QPushButton(QStringLiteral("Select Layout"), request), "ButtonSelectLayoutRequest");
  auto* selectRow = new QHBoxLayout;
  selectRow->addWidget(selectLayout);
  selectRow->addStretch();
  requestLayout->addLayout(selectRow);
  requestLayout->addWidget(Wrapped(kPreferencesNote, request));
  requestLayout->addStretch();
  pages->addWidget(request);

  // Page 1: the screen, scrolled when the panel is short.
  auto* scroll = new QScrollArea(pages);
  // A resizable scroll widget makes the screen take the panel's full width, so scrolling only
  // happens vertically when the panel is short.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* screen = new QWidget(scroll);
  scroll->setWidget(screen);
  pages->addWidget(scroll);
  auto* layout = new QVBoxLayout(screen);

  auto* site = new QFormLayout;
  location = Named(new QLineEdit(screen), "EditLocation");
  location->setMaxLength(127);
  comments = Named(new QLineEdit(screen), "EditComments");
  comments->setMaxLength(127);
  postedSpeed = Named(new QLineEdit(screen), "EditPostedSpeed");
  postedSpeed->setMaximumWidth(60);
  speedUnit = Named(new QLabel(screen), "LabelSpeedUnit");
  auto* speedRow = new QHBoxLayout;
  speedRow->addWidget(postedSpeed);
  speedRow->addWidget(speedUnit);
  speedRow->addStretch();
  measure = Named(new QComboBox(screen), "ComboMeasure");
  // Index 1 is Metric: the handler reports currentIndex() == 1 as metric and Refresh sets index 1
  // when the view is metric.
  measure->addItems({QStringLiteral("English"), QStringLiteral("Metric")});
  site->addRow(QStringLiteral("Location"), location);
  site->addRow(QStringLiteral("Comments"), comments);
  site->addRow(QStringLiteral("Posted Speed"), speedRow);
  auto* speedNote = Wrapped(kPostedSpeedNote, screen);
  QFont small = speedNote->font();
  // The note is drawn at 90 % of the normal point size.
  small.setPointSizeF(small.pointSizeF() * 0.9);
  speedNote->setFont(small);
  site->addRow(QString(), speedNote);
  site->addRow(QStringLiteral("Measure"), measure);
  layout->addLayout(site);

  // The spacing and scheme area, or the axle factors in its place.
  upper = Named(new QStackedWidget(screen), "StackSpacingOrAxles");
  auto* spacingPage = new QWidget(upper);
  auto* sp = new QGridLayout(spacingPage);
  sp->setContentsMargins(0, 0, 0, 0);
  scheme = Named(new QComboBox(spacingPage), "ComboScheme");
  sp->addWidget(new QLabel(QStringLiteral("Classification Scheme"), spacingPage), 0, 0);
  sp->addWidget(scheme, 0, 1, 1, 3);
  spacingCaption = new QLabel(QStringLiteral("Hose Spacing"), spacingPage);
  spacing = Named(new QLineEdit(spacingPage), "EditSpacing");
  spacing->setMaximumWidth(60);
  spacingUnit = Named(new QLabel(spacingPage), "LabelSpacingUnit");
  sp->addWidget(spacingCaption, 1, 0);
  sp->addWidget(spacing, 1, 1);
  sp->addWidget(spacingUnit, 1, 2);
  spacingUnknown = Named(new QCheckBox(QStringLiteral("Spacing Unknown or Axle Hits Only"), spacingPage),
                         "CheckSpacingUnknown");
  sp->addWidget(spacingUnknown, 2, 0, 1, 4);
  // Two dwell rows at grid rows 3 and 4; Refresh hides the whole second row (caption, edit and
  // unit) when the view says it is not needed.
  for (int d = 0; d < 2; ++d) {
    dwellCaptions[static_cast<std::size_t>(d)] = Named(new QLabel(QStringLiteral("Dwell Time"), spacingPage),
                                                       d == 0 ? "LabelDwell1" : "LabelDwell2");
    dwells[static_cast<std::size_t>(d)] = Named(new QLineEdit(spacingPage), d == 0 ? "EditDwell1" : "EditDwell2");
    dwells[static_cast<std::size_t>(d)]->setMaximumWidth(60);
    sp->addWidget(dwellCaptions[static_cast<std::size_t>(d)], 3 + d, 0);
    sp->addWidget(dwells[static_cast<std::size_t>(d)], 3 + d, 1);
    dwellUnits[static_cast<std::size_t>(d)] = new QLabel(QStringLiteral("ms"), spacingPage);
    sp->addWidget(dwellUnits[static_cast<std::size_t>(d)], 3 + d, 2);
  }
  calculateDwell = Named(new QPushButton(QStringLiteral("Calculate Dwell"), spacingPage), "ButtonCalculateDwell");
  sp->addWidget(calculateDwell, 3, 3);
  editAxles = Named(new QPushButton(QStringLiteral("Edit Axles/Vehicle"), spacingPage), "ButtonEditAxles");
  directional = Named(new QCheckBox(QStringLiteral("Directional Volume"), spacingPage), "CheckDirectional");
  sp->addWidget(editAxles, 5, 0, 1, 2);
  sp->addWidget(directional, 5, 2, 1, 2);
  // Only the last column stretches, so the edits keep their fixed widths.
  sp->setColumnStretch(3, 1);
  upper->addWidget(spacingPage);

  auto* axlePage = new QWidget(upper);
  auto* ap = new QGridLayout(axlePage);
  ap->setContentsMargins(0, 0, 0, 0);
  auto* axleTitle = new QLabel(QStringLiteral("Axle Correction Factors"), axlePage);
  QFont bold = axleTitle->font();
  bold.setBold(true);
  axleTitle->setFont(bold);
  ap->addWidget(axleTitle, 0, 0, 1, 7);
  ap->addWidget(new QLabel(QStringLiteral("(average # of axles/vehicle for each day of the week)"), axlePage), 1, 0, 1, 7);
  // kDays starts at Sunday, so axleFactors[0] and EditAxleFactor0 are Sunday and index 6 is
  // Saturday; the same index order is used for setup_.axleFactorText.
  for (int d = 0; d < 7; ++d) {
    ap->addWidget(new QLabel(QString::fromLatin1(kDays[d]), axlePage), 2, d, Qt::AlignHCenter);
    axleFactors[static_cast<std::size_t>(d)] = new QLineEdit(axlePage);
    axleFactors[static_cast<std::size_t>(d)]->setObjectName(QStringLiteral("EditAxleFactor%1").arg(d));
    axleFactors[static_cast<std::size_t>(d)]->setMaximumWidth(48);
    ap->addWidget(axleFactors[static_cast<std::size_t>(d)], 3, d);
  }
  back = Named(new QPushButton(QStringLiteral("<< Back"), axlePage), "ButtonAxlesBack");
  ap->addWidget(back, 4, 0, 1, 2);
  upper->addWidget(axlePage);
  layout->addWidget(upper);

  // The layout picture, its lanes and the note.
  auto* group = new QGroupBox(QStringLiteral("Lane && Hose Layout"), screen);
  auto* gl = new QVBoxLayout(group);
  picture = new LayoutPicture(*this, group);
  gl->addWidget(picture);
  changeLayout = Named(new QPushButton(QStringLiteral("Change Layout"), group), "ButtonChangeLayout");
  auto* changeRow = new QHBoxLayout;
  changeRow->addStretch();
  changeRow->addWidget(changeLayout);
  gl->addLayout(changeRow);
  // Four lane rows, lane numbers 1..4 passed to the model; Refresh hides rows past the lane count.
  // In each travel combo index 0 is right to left and index 1 left to right, matching
  // SetTravelDirection and the view's leftToRight flags.
  for (int n = 0; n < 4; ++n) {
    auto* row = new QWidget(group);
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(new QLabel(QStringLiteral("Lane %1").arg(n + 1), row));
    auto* name = new QComboBox(row);
    name->setObjectName(QStringLiteral("ComboLaneName%1").arg(n + 1));
    name->setEditable(true);
    for (const char* d : kLaneDirectionNames) name->addItem(QString::fromLatin1(d));
    auto* way = new QComboBox(row);
    way->setObjectName(QStringLiteral("ComboTravel%1").arg(n + 1));
    way->addItems({QString::fromLatin1(kRightToLeft), QString::fromLatin1(kLeftToRight)});
    rl->addWidget(name, 1);
    rl->addWidget(way);
    laneRows[static_cast<std::size_t>(n)] = row;
    laneNames[static_cast<std::size_t>(n)] = name;
    travel[static_cast<std::size_t>(n)] = way;
    gl->addWidget(row);
  }
  singleLaneNote = Named(Wrapped(kSingleLaneNote, group), "LabelSingleLaneNote");
  singleLaneNote->setStyleSheet(QStringLiteral("color: #a00000;"));
  gl->addWidget(singleLaneNote);
  layout->addWidget(group);

  cancel = Named(new QPushButton(QStringLiteral("Cancel"), screen), "ButtonSetupCancel");
  continueButton = Named(new QPushButton(QStringLiteral("Continue"), screen), "ButtonContinue");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addWidget(continueButton);
  layout->addLayout(buttons);
  layout->addStretch();

  // The default runs the selection form modally; a rejected dialog or one with no layout picked
  // yields nothing, and the picked layout is returned by value before the form is destroyed.
  chooseLayout = [this](std::int32_t channels, const LAYOUT_DATA& current) -> std::optional<LAYOUT_DATA> {
    TLayoutSelectionForm form(channels, current, this);
    if (form.exec() != QDialog::Accepted || form.SelectedLayout() == nullptr) return std::nullopt;
    return *form.SelectedLayout();
  };

  // Each control reports to the model, then the screen shows the model again.
  auto after = [this](auto&& change) {
    return [this, change] {
      if (refreshing_) return;
      TakeTexts();
      change();
      Refresh();
    };
  };
  connect(measure, &QComboBox::currentIndexChanged, this, after([this] { setup_.SetMeasure(measure->currentIndex() == 1); }));
  connect(postedSpeed, &QLineEdit::editingFinished, this, after([this] { setup_.PostedSpeedLeft(); }));
  // Spacing reports on each keystroke as well as on leaving; the typed text survives Refresh
  // because TakeTexts stored it and SetText leaves equal text alone.
  connect(spacing, &QLineEdit::textEdited, this, after([this] { setup_.SpacingLeft(); }));
  connect(spacing, &QLineEdit::editingFinished, this, after([this] { setup_.SpacingLeft(); }));
  connect(spacingUnknown, &QCheckBox::toggled, this, after([this] { setup_.SetSpacingUnknown(spacingUnknown->isChecked()); }));
  connect(directional, &QCheckBox::toggled, this, after([this] { setup_.SetDirectional(directional->isChecked()); }));
  for (QLineEdit* d : dwells) connect(d, &QLineEdit::editingFinished, this, after([this] { setup_.DwellsLeft(); }));
  connect(calculateDwell, &QPushButton::clicked, this, after([this] { setup_.CalculateDwell(); }));
  connect(scheme, &QComboBox::currentIndexChanged, this, after([this] { setup_.schemeSelected = scheme->currentIndex(); }));
  // These only switch the shown page; the factor texts reach the model at the next TakeTexts.
  connect(editAxles, &QPushButton::clicked, this, [this] { upper->setCurrentIndex(1); });
  connect(back, &QPushButton::clicked, this, [this] { upper->setCurrentIndex(0); });
  for (int n = 0; n < 4; ++n) {
    QComboBox* name = laneNames[static_cast<std::size_t>(n)];
    connect(name, &QComboBox::currentTextChanged, this,
            after([this, n, name] { setup_.LaneNameChanged(n + 1, ToSystemText(name->currentText())); }));
    QComboBox* way = travel[static_cast<std::size_t>(n)];
    // activated fires only for a user pick, not for Refresh's setCurrentIndex, so the direction is
    // reported only when the user changes it.
    connect(way, &QComboBox::activated, this,
            after([this, n, way] { setup_.SetTravelDirection(n + 1, way->currentIndex() == 1); }));
  }
  connect(changeLayout, &QPushButton::clicked, this, [this] { ButtonChangeLayoutClick(); });
  // The request page's button and "Change Layout" open the same dialog.
  connect(selectLayout, &QPushButton::clicked, this, [this] { ButtonChangeLayoutClick(); });
  connect(continueButton, &QPushButton::clicked, this, [this] { ButtonContinueClick(); });
  connect(cancel, &QPushButton::clicked, this, [this] {
    if (onCancel) onCancel();
  });
}

// The model is opened first; the controls are filled with refreshing_ raised, because clearing and
// refilling the scheme combo fires currentIndexChanged, which would otherwise overwrite
// schemeSelected. Location, comments and axle factors are written into their edits only here, not
// in Refresh, so afterwards their edits are the source that TakeTexts reads back.
void TFrameAutomaticCounterSetup4Channel::Open(const DeviceData& study, std::int32_t dwellCalcSpacingCm,
                                               const ClassificationSchemeList& schemes) {
  setup_.Open(study, dwellCalcSpacingCm, schemes);
  refreshing_ = true;
  upper->setCurrentIndex(0);
  scheme->clear();
  for (const SchemeChoiceItem& item : setup_.schemeItems) scheme->addItem(FromSystemText(item.text));
  location->setText(FromSystemText(setup_.location));
  comments->setText(FromSystemText(setup_.comments));
  for (std::size_t d = 0; d < 7; ++d) axleFactors[d]->setText(QString::fromStdString(setup_.axleFactorText[d]));
  refreshing_ = false;
  Refresh();
}

// Copies every free-text edit into the model unchecked, including the axle factors while their
// page is hidden.
void TFrameAutomaticCounterSetup4Channel::TakeTexts() {
  setup_.location = ToSystemText(location->text());
  setup_.comments = ToSystemText(comments->text());
  setup_.postedSpeedText = ToSystemText(postedSpeed->text());
  setup_.spacingText = ToSystemText(spacing->text());
  for (std::size_t d = 0; d < 2; ++d) setup_.dwellText[d] = ToSystemText(dwells[d]->text());
  for (std::size_t d = 0; d < 7; ++d) setup_.axleFactorText[d] = ToSystemText(axleFactors[d]->text());
}

void TFrameAutomaticCounterSetup4Channel::Refresh() {
  refreshing_ = true;
  const StudySetup::View v = setup_.view();
  // Every control state below comes from the model's view, so no control keeps a state the model
  // did not choose.
  pages->setCurrentIndex(v.needsLayout ? 0 : 1);
  measure->setCurrentIndex(v.metric ? 1 : 0);
  speedUnit->setText(QString::fromLatin1(v.speedUnit));
  spacingUnit->setText(QString::fromLatin1(v.spacingUnit));
  SetText(postedSpeed, setup_.postedSpeedText);
  SetText(spacing, setup_.spacingText);
  spacingUnknown->setChecked(setup_.spacingUnknown);
  spacingUnknown->setEnabled(v.spacingUnknownEnabled);
  for (QWidget* w : {static_cast<QWidget*>(spacing), static_cast<QWidget*>(spacingCaption),
                     static_cast<QWidget*>(spacingUnit)}) {
    w->setEnabled(v.spacingEnabled);
  }
  scheme->setEnabled(v.schemeEnabled);
  // An index past the end of the combo leaves the current choice shown.
  if (setup_.schemeSelected < scheme->count()) scheme->setCurrentIndex(setup_.schemeSelected);
  editAxles->setEnabled(v.editAxlesEnabled);
  directional->setEnabled(v.directionalEnabled);
  directional->setChecked(setup_.directional);
  for (std::size_t d = 0; d < 2; ++d) SetText(dwells[d], setup_.dwellText[d]);
  dwellCaptions[0]->setText(QString::fromLatin1(v.dwellLabel1.c_str()));
  dwellCaptions[1]->setText(QString::fromLatin1(v.dwellLabel2.c_str()));
  dwellCaptions[1]->setVisible(v.secondDwellVisible);
  dwells[1]->setVisible(v.secondDwellVisible);
  dwellUnits[1]->setVisible(v.secondDwellVisible);
  dwells[0]->setToolTip(ShownText(v.dwellHint1));
  dwells[1]->setToolTip(ShownText(v.dwellHint2));
  for (int n = 0; n < 4; ++n) {
    const auto i = static_cast<std::size_t>(n);
    // Rows past the lane count are hidden, e.g. a count of 2 hides rows 3 and 4.
    laneRows[i]->setVisible(n < v.laneCount);
    // Written only when different, so text being typed into the editable combo is not reset.
    if (laneNames[i]->currentText() != FromSystemText(setup_.laneNames[i])) {
      laneNames[i]->setCurrentText(FromSystemText(setup_.laneNames[i]));
    }
    travel[i]->setVisible(v.travelListsVisible);
    travel[i]->setCurrentIndex(v.leftToRight[i] ? 1 : 0);
  }
  singleLaneNote->setVisible(v.singleLaneNote);
  // The picture keeps a pointer into setup_, which lives as long as this frame.
  picture->layout = &setup_.layout;
  picture->update();
  refreshing_ = false;
}

// Texts are taken before the dialog so typed values survive ChangeLayout and the following
// Refresh; a cancelled dialog leaves the model and screen as they were.
void TFrameAutomaticCounterSetup4Channel::ButtonChangeLayoutClick() {
  TakeTexts();
  const std::optional<LAYOUT_DATA> chosen = chooseLayout(setup_.unit.channelCount, setup_.layout);
  if (!chosen) return;
  setup_.ChangeLayout(*chosen);
  Refresh();
}

// Besides the texts, the scheme choice and lane names are read straight from the controls, so
// Apply works on what is shown; onContinue runs only after Apply returns.
void TFrameAutomaticCounterSetup4Channel::ButtonContinueClick() {
  TakeTexts();
  setup_.schemeSelected = scheme->currentIndex();
  for (std::size_t n = 0; n < 4; ++n) setup_.laneNames[n] = ToSystemText(laneNames[n]->currentText());
  setup_.Apply();
  if (onContinue) onContinue();
}

// No menu opens when the model offers no entries for the hose. Each action carries its entry
// index; exec blocks until a pick or dismissal, and a dismissal returns null so nothing is chosen.
void TFrameAutomaticCounterSetup4Channel::ChannelLetterClick(int hose, const QPoint& globalPos) {
  const std::vector<ChannelMenuEntry> entries = setup_.ChannelMenu(hose);
  if (entries.empty()) return;
  QMenu menu(this);
  for (std::size_t k = 0; k < entries.size(); ++k) {
    QAction* action = menu.addAction(QString::fromLatin1(entries[k].text.c_str()));
    action->setData(static_cast<int>(k));
  }
  if (QAction* chosen = menu.exec(globalPos)) ChooseChannelEntry(hose, chosen->data().toInt());
}

// The entries are asked for again and the index is checked against them, so an index outside the
// current list is ignored before any texts are taken or the model changes.
void TFrameAutomaticCounterSetup4Channel::ChooseChannelEntry(int hose, int entry) {
  const std::vector<ChannelMenuEntry> entries = setup_.ChannelMenu(hose);
  if (entry < 0 || static_cast<std::size_t>(entry) >= entries.size()) return;
  TakeTexts();
  setup_.ChooseChannel(hose, entries[static_cast<std::size_t>(entry)]);
  Refresh();
}

}  // namespace owb
