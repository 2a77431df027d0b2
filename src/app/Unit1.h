#pragma once
// The main window: the two views of the landscape, the generator's inputs,
// the terrain settings and the commands. Every command but Save ends in
// Button1Click, which reads the controls afresh, generates when it has a
// sender and redraws. The landscape and the view pictures belong to the
// window; the pictures are retained and painted whenever the window paints.
// Beside the two views a third shows the build-ready model, drawn off the
// window's thread after every drawing and every change of the model's own
// settings, with its counts and a slider that shows it up to a step.

#include <QWidget>
#include <memory>
#include <optional>

#include "FormServices.h"
#include "display/Redraw.h"
#include "elevation/Elevation.h"
#include "model/Settings.h"
#include "terrain/Terrain.h"

class QCheckBox;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QSlider;
class ModelPreview;
class ModelView;
class PaintBox;
class SpinEdit;

// The regional decimal separator, used by the smoothness text and spDivisor.
QChar SystemDecimalSeparator();

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(FormServices services = DefaultServices(),
                  QChar decimalSeparator = SystemDecimalSeparator(), QWidget* parent = nullptr);
  ~TForm1() override;

  PaintBox* PaintBox1;
  QPushButton* Button1;
  QLineEdit* Edit2;
  QCheckBox* CheckBox1;
  QLabel* Label2;
  QPushButton* Button2;
  QFrame* Bevel1;
  PaintBox* PaintBox2;
  QPushButton* BitBtn1;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QPushButton* Button3;
  QPushButton* Button4;
  QScrollBar* sbBlock;
  QLabel* Label1;
  QFrame* Bevel2;
  QLineEdit* Edit1;
  QPushButton* Button5;
  SpinEdit* spDivisor;
  SpinEdit* spSandWidth;
  SpinEdit* spWaterLevel;
  SpinEdit* edRandSeed;
  QFileDialog* SaveDialog1;
  QCheckBox* cbFill;
  QCheckBox* cbAllColours;
  QCheckBox* cbHollow;
  QLabel* Label6;
  SpinEdit* spSteepness;
  QPushButton* Button6;  // About...
  QPushButton* btOpenElevation;  // "Open elevation...": a real place instead of generating
  QFrame* Bevel3;
  ModelView* PaintBox3;  // the build-ready model
  QLabel* lbStep;        // which step the model is shown up to
  QSlider* tbStep;       // the model up to this step
  QLabel* lbModel;       // the model's counts, or why it could not be drawn

  // Generate with a sender; with none (nullptr) the drawing alone.
  void Button1Click(QObject* Sender);
  void FormCreate(QObject* Sender);
  void Button2Click(QObject* Sender);
  void BitBtn1Click(QObject* Sender);
  void Button3Click(QObject* Sender);
  void Button4Click(QObject* Sender);
  void sbBlockChange(QObject* Sender);
  void Button5Click(QObject* Sender);
  void Button6Click(QObject* Sender);
  void btOpenElevationClick(QObject* Sender);

  const terrabrick::Terrain& Landscape() const { return *terrain_; }
  const terrabrick::TerrainViews& Views() const { return *views_; }
  // The elevation file the landscape comes from; nullptr for a generated one.
  const terrabrick::Elevation* Source() const { return elevation_.get(); }
  const ModelPreview& Preview() const { return *preview_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void CreateControls();
  void SetTabOrder();
  void Connect();
  // Runs one command; any error ends it and shows in the error box.
  template <typename Body>
  void Command(Body&& body);
  void ShowError(const std::string& shown);
  terrabrick::TerrainParams ReadParams() const;
  // Everything a model is made from, as the controls hold it now.
  terrabrick::Settings ReadSettings() const;
  // The settings only the model reads (not the views), from the controls.
  void ReadModelSwitches(terrabrick::Settings& settings) const;
  // Asks for the model of the landscape as last drawn, with the model's own
  // settings as they are now, up to the slider's step.
  void ShowModel();
  // Takes in a finished model picture: the counts and the slider's range.
  void ModelShown();
  // Which step the slider stands at, of how many.
  void ShowStep();
  void tbStepChange();
  // The start values of flattening, sand width and water level (Reset).
  void ShowTerrainStart();
  // The block size that the bar's position gives, in Edit1.
  void ShowBlockSize();
  void FitOuterSize();

  FormServices services_;
  QChar separator_;
  std::unique_ptr<terrabrick::Terrain> terrain_;
  std::unique_ptr<terrabrick::TerrainViews> views_;
  // Until the next generation the grid is written from it for each command,
  // at the scale that command's settings call for.
  std::unique_ptr<terrabrick::Elevation> elevation_;
  std::unique_ptr<ModelPreview> preview_;
  // The settings of the last drawing; none when it failed or none was made.
  std::optional<terrabrick::Settings> drawn_;
  // The slider stands at the last step: each new model is shown whole.
  bool wholeModel_ = true;
  bool fitted_ = false;
};
