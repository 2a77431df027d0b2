// Starting where no display can be opened: one clear line, a non-zero exit.

#include <QProcess>
#include <QtTest>

#include "DisplayCheck.h"

class StartUpTest : public QObject {
  Q_OBJECT

 private slots:
  void reason_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<QString>("reasonPart");
    QTest::newRow("nothing set") << "" << "" << "" << "DISPLAY is not set";
    QTest::newRow("dead local display") << "" << ":4711" << "" << ":4711";
    QTest::newRow("dead display with screen") << "" << ":4711.0" << "" << ":4711.0";
    QTest::newRow("platform chosen") << "offscreen" << "" << "" << "";
    QTest::newRow("wayland") << "" << "" << "wayland-0" << "";
    QTest::newRow("remote display left to the toolkit") << "" << "host:0" << "" << "";
  }

  void reason() {
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    QFETCH(QString, reasonPart);
    const QByteArray p = platform.toUtf8(), d = display.toUtf8(), w = wayland.toUtf8();
    const std::string reason = NoDisplayReason({p.isEmpty() ? nullptr : p.constData(),
                                                d.isEmpty() ? nullptr : d.constData(),
                                                w.isEmpty() ? nullptr : w.constData()});
    QCOMPARE(reason.empty(), reasonPart.isEmpty());
    QVERIFY(QString::fromStdString(reason).contains(reasonPart));
  }

  void programWithoutDisplayExitsWithOneLine() {
    QProcess program;
    QProcessEnvironment environment;
    environment.insert("PATH", qEnvironmentVariable("PATH"));
    program.setProcessEnvironment(environment);
    program.start(TERRABRICK_APP_BINARY, {});
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY(program.exitCode() != 0);
    const QList<QByteArray> lines = program.readAllStandardError().trimmed().split('\n');
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines[0].startsWith("terrabrick: "));
    QVERIFY(program.readAllStandardOutput().isEmpty());
  }
};

QTEST_MAIN(StartUpTest)
#include "tst_StartUp.moc"
