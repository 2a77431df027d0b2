// The window as it opens: layout, captions, tab order, initial values, and
// that the views are repainted from the retained pictures.

#include <QLabel>
#include <QtTest>

#include "FormFixture.h"
#include "PaintBox.h"

class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initialState() {
    FakeWorld world;
    auto form = MakeForm(world);
    QCOMPARE(form->windowTitle(), QString("Form1"));
    QCOMPARE(form->edRandSeed->text(), QString("0"));
    QCOMPARE(form->Edit2->text(), QString("1.0"));
    QCOMPARE(form->spDivisor->text(), QString("1.00"));
    QCOMPARE(form->spSandWidth->text(), QString("20"));
    QCOMPARE(form->spWaterLevel->text(), QString("1"));
    QCOMPARE(form->spSteepness->text(), QString("10"));
    QCOMPARE(form->Edit1->text(), QString("32"));
    QVERIFY(form->Edit1->isReadOnly());
    QVERIFY(!form->CheckBox1->isChecked());
    QVERIFY(form->cbFill->isChecked());
    QVERIFY(!form->cbAllColours->isChecked());
    QVERIFY(!form->cbHollow->isChecked());
    QCOMPARE(form->sbBlock->value(), 2);
    QCOMPARE(form->sbBlock->minimum(), 0);
    QCOMPARE(form->sbBlock->maximum(), 7);
    QVERIFY(form->Button1->isDefault());
    QVERIFY(GridIsZero(form->Landscape().Grid()));
    const terrabrick::Colour face = form->Views().face;
    QVERIFY(AllPixels(form->Views().map, face));
    QVERIFY(AllPixels(form->Views().iso, face));
    QVERIFY(world.errors.empty());
  }

  void controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::newRow("PaintBox1") << "PaintBox1" << QRect(3, 6, 258, 258) << "";
    QTest::newRow("Bevel1") << "Bevel1" << QRect(1, 4, 261, 261) << "";
    QTest::newRow("PaintBox2") << "PaintBox2" << QRect(270, 6, 289, 258) << "";
    QTest::newRow("Bevel2") << "Bevel2" << QRect(268, 4, 292, 261) << "";
    QTest::newRow("Button1") << "Button1" << QRect(11, 282, 75, 25) << "Generate";
    QTest::newRow("Button2") << "Button2" << QRect(139, 282, 75, 25) << "Random";
    QTest::newRow("BitBtn1") << "BitBtn1" << QRect(232, 280, 25, 25) << "";
    QTest::newRow("Label2") << "Label2" << QRect(11, 320, 58, 13) << "Smoothness";
    QTest::newRow("Edit2") << "Edit2" << QRect(75, 316, 33, 21) << "";
    QTest::newRow("edRandSeed") << "edRandSeed" << QRect(126, 315, 93, 21) << "";
    QTest::newRow("CheckBox1") << "CheckBox1" << QRect(11, 340, 97, 17) << "Addition";
    QTest::newRow("Label3") << "Label3" << QRect(297, 283, 55, 13) << "Flatten land";
    QTest::newRow("spDivisor") << "spDivisor" << QRect(370, 278, 75, 21) << "";
    QTest::newRow("Label4") << "Label4" << QRect(297, 307, 50, 13) << "Sandwidth";
    QTest::newRow("spSandWidth") << "spSandWidth" << QRect(370, 302, 75, 21) << "";
    QTest::newRow("Label5") << "Label5" << QRect(297, 331, 51, 13) << "Waterlevel";
    QTest::newRow("spWaterLevel") << "spWaterLevel" << QRect(370, 326, 75, 21) << "";
    QTest::newRow("cbFill") << "cbFill" << QRect(297, 356, 85, 17) << "Fill";
    QTest::newRow("cbAllColours") << "cbAllColours" << QRect(382, 356, 75, 17) << "All colours";
    QTest::newRow("cbHollow") << "cbHollow" << QRect(460, 356, 75, 17) << "Hollow";
    QTest::newRow("Label6") << "Label6" << QRect(297, 387, 50, 13) << "Steepness";
    QTest::newRow("spSteepness") << "spSteepness" << QRect(370, 382, 75, 21) << "";
    QTest::newRow("Label1") << "Label1" << QRect(297, 416, 20, 13) << "Size";
    QTest::newRow("Edit1") << "Edit1" << QRect(348, 413, 35, 21) << "";
    QTest::newRow("sbBlock") << "sbBlock" << QRect(385, 416, 62, 13) << "";
    QTest::newRow("Button3") << "Button3" << QRect(460, 276, 75, 25) << "Redraw";
    QTest::newRow("Button4") << "Button4" << QRect(460, 304, 75, 25) << "Reset";
    QTest::newRow("Button5") << "Button5" << QRect(460, 408, 75, 25) << "Save...";
    QTest::newRow("btOpenElevation") << "btOpenElevation" << QRect(11, 368, 108, 25)
                                     << "Open elevation...";
    QTest::newRow("Button6") << "Button6" << QRect(11, 408, 75, 25) << "About...";
    QTest::newRow("PaintBox3") << "PaintBox3" << QRect(569, 6, 400, 300) << "";
    QTest::newRow("Bevel3") << "Bevel3" << QRect(567, 4, 404, 304) << "";
  }

  // Labels grow to their caption in fonts wider than the designed one, from
  // the designed top-left corner; every other control has its exact place.
  void controls() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    FakeWorld world;
    auto form = MakeForm(world);
    auto* control = form->findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->parentWidget(), form.get());
    if (auto* label = qobject_cast<QLabel*>(control)) {
      QCOMPARE(label->text(), caption);
      QCOMPARE(label->pos(), geometry.topLeft());
      QVERIFY(label->width() >= geometry.width() && label->height() >= geometry.height());
      return;
    }
    QCOMPARE(control->geometry(), geometry);
    if (auto* button = qobject_cast<QAbstractButton*>(control)) QCOMPARE(button->text(), caption);
  }

  void tabOrder() {
    FakeWorld world;
    auto form = MakeForm(world);
    const QStringList expected = {"Button1",    "Edit2",       "CheckBox1",    "Button2",
                                  "BitBtn1",    "sbBlock",     "Edit1",        "Button3",
                                  "Button5",    "Button4",     "spDivisor",    "spSandWidth",
                                  "spWaterLevel", "edRandSeed", "cbFill",      "cbAllColours", "cbHollow",
                                  "spSteepness", "btOpenElevation", "Button6", "tbStep"};
    QStringList order;
    QWidget* widget = form->Button1;
    do {
      if (expected.contains(widget->objectName()) && !order.contains(widget->objectName()))
        order << widget->objectName();
      widget = widget->nextInFocusChain();
    } while (widget != form->Button1);
    QCOMPARE(order, expected);
  }

  void outerSizeAndPosition() {
    FakeWorld world;
    auto form = MakeForm(world);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTRY_COMPARE(form->frameGeometry().size(), QSize(985, 479));
    QCOMPARE(form->frameGeometry().topLeft(), QPoint(307, 143));
    // Nothing follows the window's size.
    form->resize(800, 700);
    QCOMPARE(form->Button5->geometry(), QRect(460, 408, 75, 25));
  }

  void turnGlyphHasEnabledAndDisabledForms() {
    FakeWorld world;
    auto form = MakeForm(world);
    const QIcon icon = form->BitBtn1->icon();
    const QImage normal = icon.pixmap(16, 16, QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(16, 16, QIcon::Disabled).toImage();
    auto count = [](const QImage& image, auto test) {
      int n = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += test(image.pixelColor(x, y)) ? 1 : 0;
      return n;
    };
    auto red = [](QColor c) { return c.alpha() > 200 && c.red() > 150 && c.green() < 80; };
    auto black = [](QColor c) { return c.alpha() > 200 && c.value() < 40; };
    auto grey = [](QColor c) { return c.alpha() > 200 && c.saturation() < 20 && c.value() > 60; };
    QVERIFY(count(normal, red) > 15);
    QVERIFY(count(normal, black) > 4);
    QCOMPARE(count(disabled, red), 0);
    QVERIFY(count(disabled, grey) > 15);
  }

  // The views are painted from the retained pictures whenever the window paints.
  void viewsRepaintFromRetainedPictures() {
    FakeWorld world;
    auto form = MakeForm(world);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->Button1->click();
    QVERIFY(world.errors.empty());
    form->hide();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const QImage map = form->PaintBox1->grab().toImage();
    const QImage iso = form->PaintBox2->grab().toImage();
    for (QPoint p : {QPoint(0, 0), QPoint(100, 37), QPoint(255, 255), QPoint(257, 1)}) {
      const terrabrick::Colour c = form->Views().map.Pixel(p.x(), p.y());
      QCOMPARE(map.pixel(p), qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    }
    for (QPoint p : {QPoint(150, 99), QPoint(150, 200), QPoint(288, 257), QPoint(40, 160)}) {
      const terrabrick::Colour c = form->Views().iso.Pixel(p.x(), p.y());
      QCOMPARE(iso.pixel(p), qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    }
  }
};

QTEST_MAIN(WindowTest)
#include "tst_Window.moc"
