#include "gui/Widgets.h"

#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include "gui/Accessibility.h"
#include "gui/ClickableLabel.h"
#include "gui/Resources.h"

namespace {
constexpr QSize buttonPictureSize(24, 24);

// The picture a label shows, by file name, kept on the label so that it can
// be drawn again for another screen.
const char* const pictureProperty = "velnaraPicture";

void drawPicture(QLabel* label) {
  const QString picture = label->property(pictureProperty).toString();
  if (picture.isEmpty()) return;
  label->setPixmap(svgPixmap(picturePath(picture), label->size(), label->devicePixelRatioF()));
}

// Draws a label's picture again when it is about to be painted for another
// device pixel ratio than it was drawn for: the window was moved to a screen
// of another scale, or the screen's scale was changed.
class PictureRedrawer : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      auto* label = static_cast<QLabel*>(watched);
      if (!label->pixmap().isNull() && label->pixmap().devicePixelRatio() != label->devicePixelRatioF())
        drawPicture(label);
    }
    return false;
  }
};

}  // namespace

void showPicture(QLabel* label, const QString& picture) {
  if (label->findChild<PictureRedrawer*>(QString(), Qt::FindDirectChildrenOnly) == nullptr)
    label->installEventFilter(new PictureRedrawer(label));
  label->setProperty(pictureProperty, picture);
  drawPicture(label);
}

void clearPicture(QLabel* label) {
  label->setProperty(pictureProperty, QString());
  label->clear();
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry, const QFont& font,
                  Qt::Alignment alignment) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(geometry);
  label->setFont(font);
  label->setAlignment(alignment);
  label->setTextFormat(Qt::PlainText);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(palette);
  return label;
}

QPushButton* makeFlatButton(QWidget* parent, const QString& name, const QString& caption, const QString& picture,
                            const QRect& geometry) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setIcon(svgIcon(picturePath(picture), buttonPictureSize, button->devicePixelRatioF()));
  button->setIconSize(buttonPictureSize);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

ClickableLabel* makeClickablePicture(QWidget* parent, const QString& name, const QString& picture,
                                     const QRect& geometry) {
  auto* label = new ClickableLabel(parent);
  label->setObjectName(name);
  label->setGeometry(geometry);
  label->setAlignment(Qt::AlignCenter);
  label->setAttribute(Qt::WA_TranslucentBackground);
  showPicture(label, picture);
  return label;
}

QLabel* makePictureSlot(QWidget* parent, const QString& name, const QRect& geometry) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setProperty(kPictureSlotProperty, true);
  label->setGeometry(geometry);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

QWidget* makePage(const QString& name) {
  auto* page = new QWidget;
  page->setObjectName(name);
  page->setFixedSize(pageWidth, pageHeight);
  page->setAutoFillBackground(true);
  QPalette palette = page->palette();
  palette.setColor(QPalette::Window, Qt::white);
  page->setPalette(palette);
  return page;
}
