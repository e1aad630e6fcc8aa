// The window on a scaled screen (125 %, 150 %, 200 %, as Windows' display
// settings scale it; QT_SCALE_FACTOR here): the layout is that of 100 %
// in device-independent pixels, so every widget takes that many more pixels,
// and the pictures are drawn for those pixels rather than blown up from
// their 100 % drawing. tests/CMakeLists.txt runs these tests in processes of
// their own at those scales; in a process at 100 % they have nothing to see
// and are skipped.
#include <algorithm>
#include <cmath>

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "GuiFixture.h"
#include "gui/Resources.h"
#include "gui/StepIcons.h"

namespace {

// The picture widgets of the window and the picture each shows (after a run
// for the step rows, whose pictures then tell how each step went).
struct PictureWidget {
  const char* page;
  const char* name;
};
const PictureWidget pictureWidgets[] = {
    {"tab_carte", "action_vitale2"},   {"tab_pdf", "image_pdf"},          {"tab_launch", "Image_etat1"},
    {"tab_launch", "Image_etat2b"},    {"tab_launch", "Image_etat3"},     {"tab_launch", "Image_etat4"},
    {"tab_launch", "Image_etat5"},     {"tab_launch", "Image_etat6"},     {"tab_launch", "legende_0_image"},
    {"tab_launch", "legende_1_image"}, {"tab_launch", "legende_2_image"}, {"tab_launch", "legende_3_image"},
    {"tab_launch", "legende_4_image"},
};

// Widgets whose drawing is looked for at its place, on the page they are on.
const PictureWidget placedWidgets[] = {
    {"tab_carte", "lbl_carte1"},      {"tab_carte", "lbl_carte2"},   {"tab_carte", "action_vitale2"},
    {"tab_carte", "btn_vitale"},      {"tab_carte", "btn_quit"},     {"tab_carte", "StatusBar1_panel0"},
    {"tab_launch", "label_suivi"},    {"tab_launch", "Image_etat6"}, {"tab_launch", "legende_4_texte"},
    {"tab_config", "edit_gestion_2"}, {"tab_pdf", "image_pdf"},
};

int luminance(QRgb pixel) { return (qRed(pixel) * 299 + qGreen(pixel) * 587 + qBlue(pixel) * 114) / 1000; }

// The bounding box of what is drawn in area: the pixels that are not white.
QRect inkBox(const QImage& image, const QRect& area) {
  QRect box;
  const QRect inside = area & image.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (luminance(image.pixel(x, y)) < 250) box |= QRect(x, y, 1, 1);
  return box;
}

// A rectangle of the window at 100 % in the pixels of the scaled one: the
// pixels it covers, even in part.
QRect times(const QRect& r, qreal ratio) {
  const QRectF scaled(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio);
  return scaled.toAlignedRect();
}

// How much finer than blocks of factor x factor pixels an image is drawn: the
// luminance's spread inside each block, summed. An image blown up pixel for
// pixel has none; one blown up smoothly only the little its interpolation
// makes between two pixels.
double detailWithinBlocks(const QImage& image, int factor) {
  double sum = 0;
  for (int by = 0; by + factor <= image.height(); by += factor)
    for (int bx = 0; bx + factor <= image.width(); bx += factor) {
      double mean = 0;
      for (int y = by; y < by + factor; ++y)
        for (int x = bx; x < bx + factor; ++x) mean += luminance(image.pixel(x, y));
      mean /= factor * factor;
      for (int y = by; y < by + factor; ++y)
        for (int x = bx; x < bx + factor; ++x) sum += std::pow(luminance(image.pixel(x, y)) - mean, 2);
    }
  return sum;
}

// A picture on white, as the window's pages show it.
QImage onWhite(const QPixmap& picture) {
  QImage image(picture.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.drawPixmap(0, 0, picture);
  return image;
}

class DisplayScale : public GuiTest {
 protected:
  void SetUp() override {
    ratio = window.devicePixelRatioF();
    if (ratio == 1) GTEST_SKIP() << "run at 100 %; tests/CMakeLists.txt runs these with QT_SCALE_FACTOR set";
    runOnce();
  }
  static int pageIndex(const QString& page) {
    const char* const pages[] = {"tab_carte", "tab_launch", "tab_debug", "tab_update",
                                 "tab_pdf",   "tab_about",  "tab_config"};
    return int(std::find(std::begin(pages), std::end(pages), page.toStdString()) - std::begin(pages));
  }
  QRect placeInWindow(const QWidget* w) const { return QRect(w->mapTo(&window, QPoint(0, 0)), w->size()); }
  qreal ratio = 1;
};

TEST_F(DisplayScale, EveryPictureIsDrawnForTheScreensPixels) {
  for (const PictureWidget& w : pictureWidgets) {
    const auto* label = widget<QLabel>(QString::fromLatin1(w.name));
    ASSERT_NE(label, nullptr);
    const QPixmap picture = label->pixmap();
    ASSERT_FALSE(picture.isNull()) << w.name;
    EXPECT_EQ(picture.devicePixelRatio(), ratio) << w.name;
    // The pixels of the label's place on this screen, to the pixel above.
    EXPECT_EQ(picture.width(), int(std::ceil(label->width() * ratio - 1e-6))) << w.name;
    EXPECT_EQ(picture.height(), int(std::ceil(label->height() * ratio - 1e-6))) << w.name;
  }
  // A step row takes a new picture as the run goes: it is drawn for the
  // screen too, and nothing is left of it once cleared.
  const auto* row = widget<QLabel>(QStringLiteral("Image_etat4"));
  window.setStepIcon(View::StepRow::Image_etat4, View::Icon::etat_nok);
  EXPECT_EQ(row->pixmap().devicePixelRatio(), ratio);
  EXPECT_EQ(row->pixmap().toImage(), stepIcon(View::Icon::etat_nok, ratio).toImage());
  window.setStepIcon(View::StepRow::Image_etat4, View::Icon::None);
  EXPECT_TRUE(row->pixmap().isNull());

  // A picture drawn for another screen (the window came from one at 100 %)
  // is drawn again for this one before it is painted.
  window.showPage(View::Page::tab_carte);
  auto* card = widget<QLabel>(QStringLiteral("action_vitale2"));
  card->setPixmap(svgPixmap(picturePath(QStringLiteral("card.svg")), card->size()));
  card->repaint();
  EXPECT_EQ(card->pixmap().devicePixelRatio(), ratio);
  EXPECT_EQ(card->pixmap().toImage(),
            svgPixmap(picturePath(QStringLiteral("card.svg")), card->size(), ratio).toImage());
}

TEST_F(DisplayScale, TheLayoutIsThatOfOneHundredPercentTimesTheScale) {
  for (const PictureWidget& w : placedWidgets) {
    window.showPage(static_cast<View::Page>(pageIndex(QString::fromLatin1(w.page))));
    QCoreApplication::processEvents();
    const QImage scaled = window.grab().toImage();
    ASSERT_EQ(scaled.size(), QSize(qRound(617 * ratio), qRound(476 * ratio)));
    // The same window drawn at 100 %, in this very process.
    QImage plain(window.size(), QImage::Format_RGB32);
    plain.setDevicePixelRatio(1);
    plain.fill(Qt::white);
    window.render(&plain);

    const QWidget* target = widget(QString::fromLatin1(w.name));
    ASSERT_NE(target, nullptr);
    const QRect place = placeInWindow(target);
    const QRect atOne = inkBox(plain, place);
    const QRect atScale = inkBox(scaled, times(place, ratio));
    ASSERT_FALSE(atOne.isEmpty()) << w.name << " draws nothing at 100 %";
    // Text is drawn anew at the larger size: its ends may move by a pixel
    // of the 100 % drawing.
    const QRect expected = times(atOne, ratio);
    const int slack = int(std::ceil(ratio)) + 1;
    EXPECT_LE(std::abs(atScale.left() - expected.left()), slack) << w.name;
    EXPECT_LE(std::abs(atScale.top() - expected.top()), slack) << w.name;
    EXPECT_LE(std::abs(atScale.right() - expected.right()), slack) << w.name;
    EXPECT_LE(std::abs(atScale.bottom() - expected.bottom()), slack) << w.name;
  }
}

// A picture's edges: the window's pixels where a picture is drawn hold more
// than its 100 % drawing blown up, pixel for pixel or smoothly, could; and
// brought back to 100 % they are that drawing.
TEST_F(DisplayScale, PicturesAreSharpNotBlownUp) {
  const int factor = int(std::lround(ratio));
  if (factor < 2 || factor != ratio) GTEST_SKIP() << "blocks of pixels compared at whole scales of 2 and more";
  struct Shown {
    const char* page;
    const char* widget;
    const char* picture;
    QSize size;
  };
  const Shown shown[] = {
      {"tab_carte", "action_vitale2", "card.svg", {163, 103}},
      {"tab_pdf", "image_pdf", "pdf_document.svg", {128, 128}},
      {"tab_launch", "legende_2_image", "etat_ok.svg", {24, 24}},
      // A toolbar button's picture: an icon, drawn by the style.
      {"tab_carte", "btn_vitale", "toolbar_home.svg", {24, 24}},
  };
  for (const Shown& s : shown) {
    window.showPage(static_cast<View::Page>(pageIndex(QString::fromLatin1(s.page))));
    QCoreApplication::processEvents();
    const QImage grab = window.grab().toImage();
    const QImage plain = onWhite(svgPixmap(picturePath(QString::fromLatin1(s.picture)), s.size));
    // Where the picture is on the window at 100 %: for a button, found by
    // matching the 100 % drawing inside it.
    const QWidget* target = widget(QString::fromLatin1(s.widget));
    ASSERT_NE(target, nullptr);
    QRect place = placeInWindow(target);
    QPoint at = place.topLeft() + QPoint((place.width() - s.size.width()) / 2, (place.height() - s.size.height()) / 2);
    if (qobject_cast<const QPushButton*>(target) != nullptr) {
      double best = 1e300;
      for (int y = place.top(); y + s.size.height() <= place.bottom() + 1; ++y)
        for (int x = place.left(); x + s.size.width() <= place.right() + 1; ++x) {
          const QImage cut = grab.copy(QRect(QPoint(x, y) * factor, s.size * factor))
                                 .scaled(s.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
          double difference = 0;
          for (int py = 0; py < s.size.height(); ++py)
            for (int px = 0; px < s.size.width(); ++px)
              difference += std::abs(luminance(cut.pixel(px, py)) - luminance(plain.pixel(px, py)));
          if (difference < best) {
            best = difference;
            at = QPoint(x, y);
          }
        }
    }
    const QImage drawn = grab.copy(QRect(at * factor, s.size * factor)).convertToFormat(QImage::Format_RGB32);

    // Brought back to 100 %, the drawing is the 100 % one: the same picture
    // at the same place.
    const QImage back = drawn.scaled(s.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double difference = 0;
    for (int y = 0; y < s.size.height(); ++y)
      for (int x = 0; x < s.size.width(); ++x)
        difference += std::abs(luminance(back.pixel(x, y)) - luminance(plain.pixel(x, y)));
    EXPECT_LT(difference / (s.size.width() * s.size.height()), 6.0) << s.widget;

    const double sharp = detailWithinBlocks(drawn, factor);
    const double blocky = detailWithinBlocks(plain.scaled(s.size * factor), factor);
    const double smooth =
        detailWithinBlocks(plain.scaled(s.size * factor, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), factor);
    EXPECT_GT(sharp, 2 * std::max(blocky, smooth))
        << s.widget << ": detail " << sharp << ", blown up " << blocky << " / " << smooth;
  }
}

}  // namespace
