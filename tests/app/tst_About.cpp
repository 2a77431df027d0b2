// The About box: reached from the window without covering any other control,
// it names the program, the version terrabrick-cli reports, and the licences
// of the program, of SoftFloat and of the LDraw colour data.

#include <QMessageBox>
#include <QProcess>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include "AboutBox.h"
#include "FormFixture.h"

namespace {

QString PlainText(const QString& richText) {
  QTextDocument document;
  document.setHtml(richText);
  return document.toPlainText();
}

}  // namespace

class AboutTest : public QObject {
  Q_OBJECT

 private slots:
  void textNamesVersionAndLicences() {
    QProcess cli;
    cli.start(TERRABRICK_CLI_BINARY, {"--version"});
    QVERIFY(cli.waitForFinished(20000));
    const QString version = QString::fromUtf8(cli.readAllStandardOutput()).trimmed().section(' ', 1);
    QVERIFY(!version.isEmpty());

    const QString text = PlainText(AboutText());
    QVERIFY2(text.contains("terrabrick " + version), qPrintable(text));
    for (const char* needed : {"Licence: MIT", "Berkeley SoftFloat", "Licence: BSD-3-Clause",
                               "LDraw", "Licence: CC BY 4.0", "/copyright"})
      QVERIFY2(text.contains(QLatin1String(needed)), needed);
    // Each licence follows the work it covers.
    QVERIFY(text.indexOf("MIT") < text.indexOf("SoftFloat"));
    QVERIFY(text.indexOf("SoftFloat") < text.indexOf("BSD-3-Clause"));
    QVERIFY(text.indexOf("BSD-3-Clause") < text.indexOf("LDraw"));
    QVERIFY(text.indexOf("LDraw") < text.indexOf("CC BY 4.0"));
  }

  void buttonShowsTheBoxAndChangesNothing() {
    FakeWorld world;
    auto form = MakeForm(world);
    form->Button1->click();
    const auto grid = CopyGrid(*form);
    const auto views = CopyViews(*form);
    form->Button6->click();
    QCOMPARE(world.abouts.size(), std::size_t(1));
    QCOMPARE(world.abouts[0].caption, AboutTitle());
    QCOMPARE(world.abouts[0].text, AboutText());
    QVERIFY(world.errors.empty());
    QVERIFY(SameGrid(form->Landscape().Grid(), *grid));
    QVERIFY(SameViews(form->Views(), *views));
  }

  // It sits in free space: no other control, labels grown to their text
  // included, shares a pixel with it, and it lies inside the client area.
  void buttonCoversNothing() {
    FakeWorld world;
    auto form = MakeForm(world);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const QRect about = form->Button6->geometry();
    QVERIFY(form->rect().contains(about));
    for (QWidget* other : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (other == form->Button6 || !other->isVisible()) continue;
      QVERIFY2(!other->geometry().intersects(about), qPrintable(other->objectName()));
    }
  }

  // The real box: a modal message box over the window with the same text.
  void defaultServiceShowsAMessageBox() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QString shownTitle, shownText;
    // Read and closed from inside its event loop; any box found is closed, so
    // a failure cannot leave the test waiting on a modal box.
    QTimer::singleShot(0, [&] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(top); box != nullptr && box->isVisible()) {
          shownTitle = box->windowTitle();
          shownText = box->text();
          box->accept();
        }
    });
    form.Button6->click();
    QCOMPARE(shownTitle, AboutTitle());
    QCOMPARE(shownText, AboutText());
  }
};

QTEST_MAIN(AboutTest)
#include "tst_About.moc"
