#include "AboutBox.h"

#include <QCoreApplication>

QString AboutTitle() { return QCoreApplication::translate("About", "About terrabrick"); }

QString AboutText() {
  // The version and the documentation folder come from the build, so that
  // the box, the package and terrabrick-cli --version agree.
  return QCoreApplication::translate(
             "About",
             "<h3>terrabrick %1</h3>"
             "<p>Grows a fractal landscape and turns it into a brick model.</p>"
             "<p>Copyright &copy; 2026 the terrabrick developers.<br>"
             "Licence: MIT.</p>"
             "<p>Berkeley SoftFloat Release 3e computes the landscape's 80-bit arithmetic "
             "where the processor has none of its own. Copyright &copy; 2011&ndash;2018 The "
             "Regents of the University of California. Licence: BSD-3-Clause.</p>"
             "<p>The brick colours are those of LDConfig.ldr in the LDraw parts library, "
             "&copy; LDraw.org. Licence: CC BY 4.0.</p>"
             "<p>The licence texts are in %2/copyright.</p>")
      .arg(QStringLiteral(TERRABRICK_VERSION), QStringLiteral(TERRABRICK_DOC_DIR));
}
