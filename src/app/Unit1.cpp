#include "Unit1.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <algorithm>
#include <climits>

#include "AboutBox.h"
#include "ModelPreview.h"
#include "ModelView.h"
#include "PaintBox.h"
#include "SaveProgressDialog.h"
#include "SaveTarget.h"
#include "SpinEdit.h"
#include "TurnGlyph.h"
#include "elevation/ElevationReader.h"
#include "formats/ModelExport.h"
#include "model/ElevationSettings.h"
#include "terrain/TextConversion.h"

using terrabrick::Error;
using terrabrick::Settings;
using terrabrick::TerrainParams;

namespace {

// The window's outer size, frame and title bar included: the two views and
// their controls, and right of them the build-ready model.
constexpr QSize kOuterSize(985, 479);
constexpr QPoint kPosition(307, 143);
constexpr QRect kModelView(569, 6, 400, 300);

template <typename Control>
Control* Place(Control* control, const char* name, int left, int top, int width, int height) {
  control->setObjectName(QLatin1String(name));
  control->setGeometry(left, top, width, height);
  return control;
}

// Labels size themselves to their text, as a label of the designed size
// would cut off a caption in a font wider than the one it was laid out in.
QLabel* PlaceLabel(QWidget* parent, const char* name, const QString& caption, int left, int top,
                   int width, int height) {
  auto* label = Place(new QLabel(caption, parent), name, left, top, width, height);
  label->resize(label->size().expandedTo(label->sizeHint()));
  return label;
}

QFrame* PlaceBevel(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* bevel = Place(new QFrame(parent), name, left, top, width, height);
  bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  bevel->setLineWidth(1);
  return bevel;
}

QPushButton* PlaceButton(QWidget* parent, const char* name, const QString& caption, int left,
                         int top, int width, int height) {
  auto* button = Place(new QPushButton(caption, parent), name, left, top, width, height);
  button->setAutoDefault(true);  // Enter presses the button that has the focus
  return button;
}

// A check box with its caption left of the box.
QCheckBox* PlaceCheckBox(QWidget* parent, const char* name, const QString& caption, bool checked,
                         int left, int top, int width, int height) {
  auto* box = Place(new QCheckBox(caption, parent), name, left, top, width, height);
  box->setLayoutDirection(Qt::RightToLeft);
  box->setChecked(checked);
  return box;
}

SpinEdit* PlaceSpinEdit(QWidget* parent, const char* name, SpinEdit::Kind kind, QChar separator,
                        int left, int top, int width, int height) {
  return Place(new SpinEdit(kind, separator, parent), name, left, top, width, height);
}

// An 8 point sans-serif. The layout was drawn for a narrow one, so the
// Arial-like families come first where installed.
QFont WindowFont() {
  QFont font;
  font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                    QStringLiteral("Arial"), QStringLiteral("Nimbus Sans"),
                    QStringLiteral("Sans Serif")});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  return font;
}

terrabrick::Colour ColourOf(const QColor& colour) {
  return terrabrick::MakeColour(colour.red(), colour.green(), colour.blue());
}

QString Counted(std::uint64_t count, const char* one, const char* many) {
  return QString::number(count) + u' ' + QLatin1String(count == 1 ? one : many);
}

// The figures of the build-ready LDraw file's summary, and the steps.
QString ModelCountsText(const terrabrick::ModelPictureCounts& counts) {
  return Counted(counts.model.plan.parts, "part", "parts") + QStringLiteral(", ") +
         Counted(counts.model.lots, "lot", "lots") + QStringLiteral(", ") +
         Counted(counts.model.plan.pieces, "piece", "pieces") + QStringLiteral(",\n") +
         Counted(counts.steps, "step", "steps") + QStringLiteral(", ") +
         Counted(counts.model.baseplates, "baseplate", "baseplates");
}

}  // namespace

QChar SystemDecimalSeparator() {
  const QString point = QLocale::system().decimalPoint();
  return point.size() == 1 && point[0].unicode() < 128 ? point[0] : QChar(u'.');
}

TForm1::TForm1(FormServices services, QChar decimalSeparator, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      separator_(decimalSeparator),
      terrain_(std::make_unique<terrabrick::Terrain>()),
      views_(std::make_unique<terrabrick::TerrainViews>(
          ColourOf(palette().color(QPalette::Window)))),
      preview_(std::make_unique<ModelPreview>(kModelView.size())) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Form1"));
  setFont(WindowFont());
  move(kPosition);
  resize(kOuterSize);
  CreateControls();
  SetTabOrder();
  FormCreate(this);
  Connect();
}

TForm1::~TForm1() = default;

void TForm1::CreateControls() {
  using Kind = SpinEdit::Kind;
  const Settings start;
  Bevel1 = PlaceBevel(this, "Bevel1", 1, 4, 261, 261);
  PaintBox1 = Place(new PaintBox(views_->map.Data(), terrabrick::MapImage::kWidth,
                                 terrabrick::MapImage::kHeight, this),
                    "PaintBox1", 3, 6, 258, 258);
  Bevel2 = PlaceBevel(this, "Bevel2", 268, 4, 292, 261);
  PaintBox2 = Place(new PaintBox(views_->iso.Data(), terrabrick::IsoImage::kWidth,
                                 terrabrick::IsoImage::kHeight, this),
                    "PaintBox2", 270, 6, 289, 258);

  Button1 = PlaceButton(this, "Button1", tr("Generate"), 11, 282, 75, 25);
  Button1->setDefault(true);
  Button2 = PlaceButton(this, "Button2", tr("Random"), 139, 282, 75, 25);
  BitBtn1 = PlaceButton(this, "BitBtn1", QString(), 232, 280, 25, 25);
  BitBtn1->setIcon(TurnGlyph());
  BitBtn1->setIconSize(QSize(16, 16));

  Label2 = PlaceLabel(this, "Label2", tr("Smoothness"), 11, 320, 58, 13);
  Edit2 = Place(new QLineEdit(QLatin1String(Settings::kStartSmoothnessText), this), "Edit2", 75,
                316, 33, 21);
  edRandSeed = PlaceSpinEdit(this, "edRandSeed", Kind::Whole, separator_, 126, 315, 93, 21);
  CheckBox1 = PlaceCheckBox(this, "CheckBox1", tr("Addition"), start.addition, 11, 340, 97, 17);

  Label3 = PlaceLabel(this, "Label3", tr("Flatten land"), 297, 283, 55, 13);
  spDivisor = PlaceSpinEdit(this, "spDivisor", Kind::Decimal, separator_, 370, 278, 75, 21);
  spDivisor->SetLimits(TerrainParams::kMinDivisor, std::nullopt);
  Label4 = PlaceLabel(this, "Label4", tr("Sandwidth"), 297, 307, 50, 13);
  spSandWidth = PlaceSpinEdit(this, "spSandWidth", Kind::Whole, separator_, 370, 302, 75, 21);
  Label5 = PlaceLabel(this, "Label5", tr("Waterlevel"), 297, 331, 51, 13);
  spWaterLevel = PlaceSpinEdit(this, "spWaterLevel", Kind::Whole, separator_, 370, 326, 75, 21);
  cbFill = PlaceCheckBox(this, "cbFill", tr("Fill"), start.fill, 297, 356, 85, 17);
  // Off: models and parts lists keep to colours on sale now.
  cbAllColours = PlaceCheckBox(this, "cbAllColours", tr("All colours"), start.allColours, 382, 356,
                               75, 17);
  // The build-ready model's hidden inside left empty; beside the box above,
  // where the window has room.
  cbHollow = PlaceCheckBox(this, "cbHollow", tr("Hollow"), start.hollow, 460, 356, 75, 17);
  Label6 = PlaceLabel(this, "Label6", tr("Steepness"), 297, 387, 50, 13);
  spSteepness = PlaceSpinEdit(this, "spSteepness", Kind::Whole, separator_, 370, 382, 75, 21);
  spSteepness->SetLimits(TerrainParams::kMinSteepness, TerrainParams::kMaxSteepness);
  spSteepness->SetValue(start.params.Steepness());
  ShowTerrainStart();

  Label1 = PlaceLabel(this, "Label1", tr("Size"), 297, 416, 20, 13);
  Edit1 = Place(new QLineEdit(this), "Edit1", 348, 413, 35, 21);
  Edit1->setReadOnly(true);
  sbBlock = Place(new QScrollBar(Qt::Horizontal, this), "sbBlock", 385, 416, 62, 13);
  sbBlock->setRange(0, TerrainParams::kMaxBlockPosition);
  sbBlock->setSingleStep(1);
  sbBlock->setPageStep(1);
  // Before Connect: setting it up is no change of the user's.
  sbBlock->setValue(start.params.BlockPosition());
  ShowBlockSize();
  sbBlock->setFocusPolicy(Qt::StrongFocus);

  // No room beside Generate in the designed layout: below the generator's inputs.
  btOpenElevation =
      PlaceButton(this, "btOpenElevation", tr("Open elevation..."), 11, 368, 108, 25);

  Button3 = PlaceButton(this, "Button3", tr("Redraw"), 460, 276, 75, 25);
  Button4 = PlaceButton(this, "Button4", tr("Reset"), 460, 304, 75, 25);
  Button5 = PlaceButton(this, "Button5", tr("Save..."), 460, 408, 75, 25);
  // In the free corner under the generator's inputs, so nothing else moves.
  Button6 = PlaceButton(this, "Button6", tr("About..."), 11, 408, 75, 25);

  // Right of everything, so that nothing else moves.
  Bevel3 = PlaceBevel(this, "Bevel3", kModelView.left() - 2, kModelView.top() - 2,
                      kModelView.width() + 4, kModelView.height() + 4);
  PaintBox3 = new ModelView(*preview_, this);
  PaintBox3->setObjectName(QStringLiteral("PaintBox3"));
  PaintBox3->setGeometry(kModelView);
  const int below = kModelView.bottom() + 12;
  lbStep = PlaceLabel(this, "lbStep", tr("Step"), kModelView.left(), below + 2, 80, 13);
  tbStep = Place(new QSlider(Qt::Horizontal, this), "tbStep", kModelView.left() + 84, below,
                 kModelView.width() - 84, 21);
  tbStep->setRange(1, 1);
  tbStep->setPageStep(1);
  tbStep->setEnabled(false);
  lbModel = Place(new QLabel(this), "lbModel", kModelView.left(), below + 28,
                  kModelView.width(), 30);
  lbModel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lbModel->setWordWrap(true);

  SaveDialog1 = new QFileDialog(this, tr("Save LGO File as..."));
  SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
  SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog1->setFileMode(QFileDialog::AnyFile);
  SaveDialog1->setNameFilters(SaveFilterTexts());
  SaveDialog1->selectNameFilter(SaveFilterTexts().first());
  SaveDialog1->setDefaultSuffix(SuffixForFilter(SaveFilterTexts().first()));
  // The window asks before replacing, once the final name is known.
  SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);
  connect(SaveDialog1, &QFileDialog::filterSelected, SaveDialog1,
          [this](const QString& filter) { SaveDialog1->setDefaultSuffix(SuffixForFilter(filter)); });
}

void TForm1::SetTabOrder() {
  QWidget* const order[] = {Button1, Edit2,     CheckBox1, Button2,     BitBtn1,      sbBlock,
                            Edit1,   Button3,   Button5,   Button4,     spDivisor,    spSandWidth,
                            spWaterLevel, edRandSeed, cbFill, cbAllColours, cbHollow, spSteepness,
                            btOpenElevation, Button6, tbStep};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void TForm1::Connect() {
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(BitBtn1); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(Button3); });
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(Button4); });
  connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(Button5); });
  connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(Button6); });
  connect(btOpenElevation, &QPushButton::clicked, this,
          [this] { btOpenElevationClick(btOpenElevation); });
  connect(sbBlock, &QScrollBar::valueChanged, this, [this] { sbBlockChange(sbBlock); });
  // The model's own settings redraw the model alone.
  connect(cbFill, &QCheckBox::toggled, this, &TForm1::ShowModel);
  connect(cbAllColours, &QCheckBox::toggled, this, &TForm1::ShowModel);
  connect(cbHollow, &QCheckBox::toggled, this, &TForm1::ShowModel);
  connect(spSteepness->findChild<QLineEdit*>(), &QLineEdit::textChanged, this, &TForm1::ShowModel);
  connect(tbStep, &QSlider::valueChanged, this, &TForm1::tbStepChange);
  connect(preview_.get(), &ModelPreview::Shown, this, &TForm1::ModelShown);
}

template <typename Body>
void TForm1::Command(Body&& body) {
  try {
    body();
  } catch (const terrabrick::SaveCancelled&) {
    // The user stopped a save; there is nothing to report.
  } catch (const Error& error) {
    ShowError(error.Shown());
  } catch (const std::exception& error) {
    ShowError(Error(error.what()).Shown());
  } catch (...) {
    ShowError(Error("Unexpected error").Shown());
  }
  // A failed drawing still shows what it got to.
  PaintBox1->update();
  PaintBox2->update();
}

void TForm1::ShowError(const std::string& shown) {
  services_.showError(this, QCoreApplication::applicationName(), QString::fromStdString(shown));
}

TerrainParams TForm1::ReadParams() const {
  TerrainParams params;
  params.SetWaterLevel(spWaterLevel->AsInteger());
  params.SetSandWidth(spSandWidth->AsInteger());
  params.SetDivisor(spDivisor->Value());
  params.SetSteepness(spSteepness->AsInteger());
  params.SetBlockPosition(sbBlock->value());
  return params;
}

terrabrick::Settings TForm1::ReadSettings() const {
  Settings settings;
  settings.seedText = edRandSeed->text().toStdString();
  settings.smoothnessText = Edit2->text().toStdString();
  settings.addition = CheckBox1->isChecked();
  settings.params = ReadParams();
  ReadModelSwitches(settings);
  settings.quarterTurns = terrain_->QuarterTurns();
  settings.paper = PaperForLocale(QLocale::system());
  return settings;
}

void TForm1::ReadModelSwitches(terrabrick::Settings& settings) const {
  settings.params.SetSteepness(spSteepness->AsInteger());
  settings.fill = cbFill->isChecked();
  settings.allColours = cbAllColours->isChecked();
  settings.hollow = cbHollow->isChecked();
}

void TForm1::ShowModel() {
  if (!drawn_) return;
  ReadModelSwitches(*drawn_);
  preview_->Show(terrain_->Grid(), *drawn_,
                 wholeModel_ ? terrabrick::kAllSteps : static_cast<std::uint64_t>(tbStep->value()));
}

void TForm1::ModelShown() {
  const bool model = preview_->HasModel();
  tbStep->setEnabled(model);
  lbModel->setText(model ? ModelCountsText(preview_->Counts()) : preview_->Failure());
  if (model) {
    // Room for every step a slider can hold; a taller model's last steps
    // are reached only as the whole model.
    const std::uint64_t steps = preview_->Counts().steps;
    const int last = static_cast<int>(std::min<std::uint64_t>(steps, INT_MAX));
    const QSignalBlocker quiet(tbStep);
    tbStep->setMaximum(last);
    if (wholeModel_ || tbStep->value() >= last) {
      tbStep->setValue(last);
      wholeModel_ = true;
    }
  }
  ShowStep();
  PaintBox3->update();
}

void TForm1::ShowStep() {
  lbStep->setText(preview_->HasModel() ? tr("Step %1 of %2")
                                             .arg(tbStep->value())
                                             .arg(preview_->Counts().steps)
                                       : tr("Step"));
}

void TForm1::tbStepChange() {
  wholeModel_ = tbStep->value() == tbStep->maximum();
  ShowStep();
  ShowModel();
}

void TForm1::ShowTerrainStart() {
  const TerrainParams start;
  spDivisor->SetValue(start.Divisor());
  spSandWidth->SetValue(start.SandWidth());
  spWaterLevel->SetValue(start.WaterLevel());
}

void TForm1::ShowBlockSize() {
  const int position = sbBlock->value();
  Edit1->setText(
      QString::number(terrabrick::PowersOfTwo[TerrainParams::kMaxBlockPosition - position]));
}

void TForm1::Button1Click(QObject* Sender) {
  drawn_.reset();
  Command([&] {
    const std::int32_t seed = terrabrick::TextToInt(edRandSeed->text().toStdString());
    const float smoothness = terrabrick::StoreSingle(
        terrabrick::TextToFloat(Edit2->text().toStdString(), static_cast<char>(separator_.unicode())));
    Settings settings = ReadSettings();
    if (Sender != nullptr) {
      terrain_->Generate(seed, CheckBox1->isChecked(), smoothness);
      elevation_.reset();
      settings.quarterTurns = terrain_->QuarterTurns();
    }
    if (elevation_) settings = terrabrick::ElevationSettings(*elevation_, settings, terrain_->Grid());
    terrabrick::RedrawViews(terrain_->Grid(), settings.params, *views_);
    drawn_ = std::move(settings);
  });
  // A landscape that could not be drawn has no model to show.
  if (drawn_)
    ShowModel();
  else
    preview_->Clear();
}

void TForm1::FormCreate(QObject*) {
  edRandSeed->SetText(QString::number(static_cast<std::int32_t>(terrain_->Random().RandomSeed())));
}

void TForm1::Button2Click(QObject*) {
  Command([&] {
    // The unsigned count's 32 bits read as a signed number.
    edRandSeed->SetText(QString::number(static_cast<std::int32_t>(services_.tickCount())));
    Button1Click(Button2);
  });
}

void TForm1::BitBtn1Click(QObject*) {
  Command([&] {
    // A real place's grid is written afresh from its turned heights; the
    // grid is the turn's scratch.
    if (elevation_)
      elevation_->Turn(terrain_->Grid());
    else
      terrain_->Turn();
    Button1Click(nullptr);
  });
}

void TForm1::Button3Click(QObject*) { Button1Click(nullptr); }

void TForm1::Button4Click(QObject*) {
  Command([&] {
    ShowTerrainStart();
    Button1Click(nullptr);
  });
}

void TForm1::sbBlockChange(QObject*) {
  Command([&] {
    ShowBlockSize();
    Button1Click(nullptr);
  });
}

void TForm1::Button5Click(QObject*) {
  Command([&] {
    Settings settings = ReadSettings();
    if (elevation_) settings = terrabrick::ElevationSettings(*elevation_, settings, terrain_->Grid());
    const std::optional<SaveChoice> choice = services_.askSaveFile(*SaveDialog1);
    if (!choice) return;
    const SaveTarget target = ResolveSaveTarget(*choice);
    if (QFileInfo::exists(target.path) && !services_.confirmReplace(this, target.path)) return;
    SaveProgressDialog progress(this, services_.progressDelayMs);
    terrabrick::SaveModel(terrain_->Grid(), settings, target.format,
                          QFile::encodeName(target.path).toStdString(), &progress);
  });
}

void TForm1::Button6Click(QObject*) { services_.showAbout(this, AboutTitle(), AboutText()); }

void TForm1::btOpenElevationClick(QObject*) {
  Command([&] {
    const QString path = services_.askElevationFile(this);
    if (path.isEmpty()) return;
    // A file that cannot be read leaves the landscape as it was.
    elevation_ = std::make_unique<terrabrick::Elevation>(
        terrabrick::ReadElevation(QFile::encodeName(path).toStdString(), std::nullopt));
    Button1Click(nullptr);
  });
}

void TForm1::keyPressEvent(QKeyEvent* event) {
  // Enter that no focused button took runs the default button.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Button1->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!fitted_) QTimer::singleShot(0, this, &TForm1::FitOuterSize);
}

void TForm1::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // The window manager's frame shows up as a difference of the two sizes.
  if (!fitted_ && isVisible() && frameGeometry().size() != size()) FitOuterSize();
}

// The frame's size is known only once the window manager has framed the
// window; the client area then takes what the frame leaves of the outer size.
void TForm1::FitOuterSize() {
  const QSize frame = frameGeometry().size() - geometry().size();
  resize(kOuterSize - frame);
  fitted_ = !frame.isNull();
}
