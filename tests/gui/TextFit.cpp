#include "TextFit.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

namespace {

// What a widget draws its text over and in what, in its own coordinates.
struct Placed {
  QString text;
  QRectF needed;
  QRectF box;
  QString problem;  // set when the widget draws its text in a way not measured here
};

// The rectangle a plain-text QLabel hands to QStyle::drawItemText, which
// clips the text to it: the contents rectangle less the margin, and less the
// indent on the sides the text is aligned to.
QRect labelTextBox(const QLabel& label) {
  QRect box = label.contentsRect();
  const int margin = label.margin();
  box.adjust(margin, margin, -margin, -margin);
  const Qt::Alignment align = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
  int indent = label.indent();
  // A framed label without an indent of its own keeps half an "x" off its frame.
  if (indent < 0 && label.frameWidth() > 0) indent = label.fontMetrics().horizontalAdvance(u'x') / 2 - margin;
  if (indent > 0) {
    if (align & Qt::AlignLeft) box.setLeft(box.left() + indent);
    if (align & Qt::AlignRight) box.setRight(box.right() - indent);
    if (align & Qt::AlignTop) box.setTop(box.top() + indent);
    if (align & Qt::AlignBottom) box.setBottom(box.bottom() - indent);
  }
  return box;
}

std::optional<Placed> placeLabelText(const QLabel& label) {
  const QString text = label.text();
  if (text.isEmpty()) return std::nullopt;  // a picture, or nothing
  Placed placed{text, {}, QRectF(labelTextBox(label)), {}};
  // Rich text, or text the user can select or focus, is laid out as a
  // document by a text control, with other margins: not measured here.
  const Qt::TextFormat format = label.textFormat();
  const bool rich =
      format == Qt::RichText || format == Qt::MarkdownText || (format == Qt::AutoText && Qt::mightBeRichText(text));
  if (rich || (label.textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)) ||
      label.focusPolicy() != Qt::NoFocus) {
    placed.problem = QStringLiteral("drawn as a document, which this check does not measure");
    return placed;
  }
  int flags = int(QStyle::visualAlignment(label.layoutDirection(), label.alignment())) | Qt::TextForceLeftToRight;
  if (label.wordWrap()) flags |= Qt::TextWordWrap;
  if (label.buddy() != nullptr) flags |= Qt::TextShowMnemonic;
  // Where the text goes in the box, aligned and wrapped as the label paints
  // it: the label's painter cuts whatever leaves the box.
  placed.needed = QFontMetricsF(label.font(), &label).boundingRect(placed.box, flags, text);
  return placed;
}

// A push button's label is its picture, 4 pixels, then its caption, centred
// as one in the box the style leaves inside the border and padding
// (QCommonStyle's layout, which the style sheet and Fusion keep). The whole
// label must be in that box, which is the size Qt asks for the button: in a
// shorter box Qt pushes the picture out into the padding, then the border,
// and cuts the caption only some pixels later.
std::optional<Placed> placeButtonText(const QPushButton& button) {
  const QString text = button.text();
  if (text.isEmpty()) return std::nullopt;
  QStyleOptionButton option;
  option.initFrom(&button);
  option.features = QStyleOptionButton::None;
  if (button.isFlat()) option.features |= QStyleOptionButton::Flat;
  if (button.isDefault()) option.features |= QStyleOptionButton::DefaultButton;
  if (button.autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
  option.text = text;
  option.icon = button.icon();
  option.iconSize = button.iconSize();
  const QRect contents = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
  Placed placed{text, {}, QRectF(contents), {}};
  if (button.menu() != nullptr) {
    placed.problem = QStringLiteral("has a menu indicator, which this check does not measure");
    return placed;
  }
  const int flags = Qt::AlignVCenter | Qt::TextShowMnemonic;
  const QFontMetricsF metrics(button.font(), &button);
  if (option.icon.isNull()) {
    placed.needed = metrics.boundingRect(placed.box, flags | Qt::AlignHCenter, text);
    return placed;
  }
  const QSize picture = option.icon.actualSize(option.iconSize);
  constexpr int pictureSpacing = 4;
  // The caption's width as the style takes it, in whole pixels.
  const int captionWidth = option.fontMetrics.boundingRect(contents, flags, text).width();
  const qreal width = picture.width() + pictureSpacing + captionWidth;
  const qreal height = std::max<qreal>(picture.height(), metrics.height());
  placed.needed = QRectF(contents.x() + (contents.width() - width) / 2, contents.y() + (contents.height() - height) / 2,
                         width, height);
  return placed;
}

// A text box that cannot scroll must show every line of its text: the lines
// as the box laid them out, from its top-left margin, in its viewport.
std::optional<Placed> placeUnscrollableText(const QPlainTextEdit& edit) {
  const QTextDocument* document = edit.document();
  const QString text = document->toPlainText();
  if (text.isEmpty()) return std::nullopt;
  // The box lays its lines out at its width once it is on show.
  if (!edit.isVisible()) return Placed{text, {}, {}, QStringLiteral("is not on show, so not laid out: not measured")};
  const qreal margin = document->documentMargin();
  // Blocks follow each other from the top margin down, each line at its
  // place in its block.
  qreal top = margin, right = 0, bottom = margin;
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    // Lays the block out if it is not yet.
    const qreal blockHeight = document->documentLayout()->blockBoundingRect(block).height();
    const QTextLayout* layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      right = std::max(right, line.x() + line.naturalTextWidth());
      bottom = std::max(bottom, top + line.y() + line.height());
    }
    top += blockHeight;
  }
  const QRect viewport = edit.viewport()->geometry();
  return Placed{text, QRectF(viewport.topLeft(), QSizeF(right, bottom)), QRectF(viewport), {}};
}

bool scrolls(const QAbstractScrollArea& area) {
  return area.horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff ||
         area.verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

std::optional<Placed> placeText(const QWidget& widget) {
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) return placeLabelText(*label);
  if (const auto* button = qobject_cast<const QPushButton*>(&widget)) return placeButtonText(*button);
  if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
    if (button->text().isEmpty()) return std::nullopt;
    return Placed{button->text(), {}, {}, QStringLiteral("is a kind of button this check does not measure")};
  }
  // Text boxes that scroll lose nothing to their size: the log, the About
  // text and the list of readers. Edit boxes hold what the user types or the
  // program writes at run time (reader names, download progress), variable
  // by nature, and scroll it sideways.
  if (const auto* edit = qobject_cast<const QPlainTextEdit*>(&widget))
    return scrolls(*edit) ? std::nullopt : placeUnscrollableText(*edit);
  if (const auto* edit = qobject_cast<const QTextEdit*>(&widget)) {
    if (scrolls(*edit) || edit->document()->isEmpty()) return std::nullopt;
    return Placed{edit->toPlainText(), {}, {}, QStringLiteral("is a rich text box that cannot scroll, not measured")};
  }
  return std::nullopt;
}

}  // namespace

TextFitReport measureTextFit(const QWidget& widget) {
  TextFitReport report;
  const std::optional<Placed> placed = placeText(widget);
  if (!placed) return report;
  report.measured << widget.objectName();
  const auto misfit = [&](const QRectF& box, const QString& problem) {
    report.misfits.push_back({widget.objectName(), placed->text, placed->needed, box, problem});
  };
  if (!placed->problem.isEmpty()) {
    misfit(placed->box, placed->problem);
    return report;
  }
  if (!placed->box.contains(placed->needed)) {
    misfit(placed->box, QStringLiteral("its text box"));
    return report;
  }
  // Every parent up to the window cuts its children at its edges.
  for (const QWidget* parent = widget.parentWidget(); parent != nullptr; parent = parent->parentWidget()) {
    const QPointF offset = widget.mapTo(parent, QPoint(0, 0));
    if (!QRectF(parent->rect()).contains(placed->needed.translated(offset))) {
      misfit(QRectF(parent->rect()).translated(-offset), QStringLiteral("cut by ") + parent->objectName());
      break;
    }
    if (parent->isWindow()) break;
  }
  return report;
}

TextFitReport measureTextFitOfTree(const QWidget& root, const QWidget* except) {
  TextFitReport report = measureTextFit(root);
  for (const QWidget* child : root.findChildren<QWidget*>()) {
    if (except != nullptr && (child == except || except->isAncestorOf(child))) continue;
    TextFitReport one = measureTextFit(*child);
    report.measured += one.measured;
    report.misfits.insert(report.misfits.end(), one.misfits.begin(), one.misfits.end());
  }
  return report;
}

std::string describe(const TextMisfit& misfit) {
  const auto whole = [](qreal length) { return QString::number(static_cast<int>(std::ceil(length - 1e-9))); };
  const auto exact = [](qreal length) { return QString::number(length, 'f', 2); };
  QString text = misfit.text;
  text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  QString line = misfit.widget + QStringLiteral(" \"") + text + QStringLiteral("\": ");
  if (misfit.needed.isNull()) {
    line += misfit.problem;
  } else {
    line += QStringLiteral("needs %1 x %2 px (%3 x %4) at (%5, %6), has %7 x %8 px at (%9, %10) (%11)")
                .arg(whole(misfit.needed.width()), whole(misfit.needed.height()), exact(misfit.needed.width()),
                     exact(misfit.needed.height()), exact(misfit.needed.x()), exact(misfit.needed.y()),
                     whole(misfit.box.width()), whole(misfit.box.height()), exact(misfit.box.x()))
                .arg(exact(misfit.box.y()), misfit.problem);
  }
  return line.toStdString();
}
