// Renders every page of the window to PNG under <build>/screenshots/ so that
// a person can look at them (the README shows some of them). On a scaled
// screen (QT_SCALE_FACTOR, see tests/CMakeLists.txt) the window takes that
// many more pixels and each file's name ends in the scale: tab_carte_200.png.
#include <set>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include "GuiFixture.h"
#include "support/TreePaths.h"

namespace {

QString screenshotFolder() { return QDir::cleanPath(binDir() + QStringLiteral("/../screenshots")); }

class Screenshots : public GuiTest {
 protected:
  // Saves the whole window as name.png and checks that something was drawn.
  void shoot(const QString& page) {
    QCoreApplication::processEvents();
    const qreal ratio = window.devicePixelRatioF();
    const QString name = ratio == 1 ? page : page + QStringLiteral("_%1").arg(qRound(ratio * 100));
    const QImage image = window.grab().toImage();
    ASSERT_EQ(image.size(), QSize(qRound(617 * ratio), qRound(476 * ratio))) << name.toStdString();
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
      for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 20u) << name.toStdString() << " looks empty";
    ASSERT_TRUE(QDir().mkpath(screenshotFolder()));
    const QString path = screenshotFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
    EXPECT_TRUE(image.save(path, "PNG")) << path.toStdString();
  }
};

TEST_F(Screenshots, EveryPage) {
  shoot(QStringLiteral("tab_carte"));

  window.showPage(View::Page::tab_launch);
  shoot(QStringLiteral("tab_launch_idle"));

  window.showPage(View::Page::tab_carte);
  runOnce();
  shoot(QStringLiteral("run_end"));
  // The progress page as the run left it.
  window.showPage(View::Page::tab_launch);
  for (const char* row : {"Image_etat1", "Image_etat2b", "Image_etat3", "Image_etat4", "Image_etat5", "Image_etat6"})
    EXPECT_FALSE(widget<QLabel>(QString::fromLatin1(row))->pixmap().isNull()) << row;
  shoot(QStringLiteral("tab_launch"));

  click(QStringLiteral("btn_diagnostique"));
  shoot(QStringLiteral("tab_debug"));

  window.showPage(View::Page::tab_pdf);
  shoot(QStringLiteral("tab_pdf"));

  click(QStringLiteral("btn_about"));
  shoot(QStringLiteral("tab_about"));

  click(QStringLiteral("btn_config"));
  shoot(QStringLiteral("tab_config"));

  click(QStringLiteral("btn_update"));
  shoot(QStringLiteral("tab_update"));

  // The same page with an update offered, then during its download.
  window.setButtonVisible(View::Button::btn_update_go, true);
  shoot(QStringLiteral("tab_update_offered"));
  window.setButtonVisible(View::Button::btn_update_go, false);
  window.setProgressVisible(true);
  window.setProgressPosition(40);
  window.setDownloadTextVisible(true);
  window.setEditText(View::Edit::txt_suivi_download,
                     QStringLiteral("4 096,00 sur 10 240,00 Kb fait, temps restant 0,25 min"));
  shoot(QStringLiteral("tab_update_download"));
}

}  // namespace
